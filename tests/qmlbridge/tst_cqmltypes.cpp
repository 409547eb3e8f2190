/*
 * Checks that registering the QML types exposes each display-type name under CTypes 1.0 with the
 * number the item record uses. initTestCase registers once, then each data row builds a
 * one-property QML object reading CTypes.<name> and compares the integer it gets. Record types are
 * checked against the CBData enum; Unknown, ItemPasted and FocusLost are checked against literal
 * numbers.
 */
#include "clipboard/cbdata.h"
#include "qmlbridge/cqmltypes.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QTest>

// The views read the item record's display types by name: each name must give
// the number the record (and so every history file) holds.
class TestQmlTypes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewsReadTheRecordsNumbers_data();
    void viewsReadTheRecordsNumbers();
};

void TestQmlTypes::initTestCase()
{
    // Must run before any engine is built, since each row's document imports CTypes 1.0 relying
    // only on this registration.
    RegisterQmlTypes();
}

void TestQmlTypes::viewsReadTheRecordsNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("Urls") << "Urls" << int(CBData::Urls);
    QTest::newRow("Html") << "Html" << int(CBData::Html);
    QTest::newRow("Image") << "Image" << int(CBData::Image);
    QTest::newRow("Color") << "Color" << int(CBData::Color);
    QTest::newRow("Text") << "Text" << int(CBData::Text);
    QTest::newRow("Unknown") << "Unknown" << 5;
    QTest::newRow("ItemPasted") << "ItemPasted" << 0;
    QTest::newRow("FocusLost") << "FocusLost" << 1;
}

void TestQmlTypes::viewsReadTheRecordsNumbers()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml 2.12\nimport CTypes 1.0\nQtObject { property int value: CTypes." + name.toUtf8() + " }", QUrl());
    QScopedPointer<QObject> object(component.create());
    // create() gives null when the document fails to compile, for example when the import is
    // unregistered; the component's errors become the failure text.
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("value").toInt(), value);
}

QTEST_MAIN(TestQmlTypes)
#include "tst_cqmltypes.moc"
