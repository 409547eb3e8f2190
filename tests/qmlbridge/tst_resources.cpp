#include "qmlbridge/cqmltypes.h"
#include "support/testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlFile>
#include <QScopedPointer>
#include <QTest>
#include <QTranslator>

// The registration of the compiled views (the loader qmlcachegen writes).
int qInitResources_qml();
int qCleanupResources_qml();

namespace {

const QString kSourceRoot = QStringLiteral(TEST_SOURCE_DIR "/..");

// Whether the document or script at url loads with the view sources out of
// the resource tree: only its compiled unit can then provide it.
bool LoadsFromUnit(const QString& url)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    if (url.endsWith(".js")) {
        component.setData(
            ("import QtQml 2.12\nimport \"" + url + "\" as FV\nQtObject { property var f: FV.FontIcon }").toUtf8(),
            QUrl("qrc:/test.qml"));
        QScopedPointer<QObject> object(component.create());
        return object && object->property("f").toString() == "vkfont";
    }
    component.loadUrl(QUrl(url));
    return component.isReady();
}

} // namespace

// The compiled views and the plain files, as every executable of the program
// finds them from its start.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void plainTree_data();
    void plainTree();
    void noMacIconSet();
    void translationIsCompiledIn();
    void bothSpellingsNameTheSamePlainFile();
    void unitLookup_data();
    void unitLookup();
    void everyViewFileIsCompiledIn();
};

void TestResources::initTestCase()
{
    RegisterQmlTypes();
}

void TestResources::plainTree_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path :
         {"font/Roboto/Roboto-Regular.ttf", "font/Roboto/Roboto-Bold.ttf", "font/Roboto/Roboto-Light.ttf",
          "font/Roboto/Roboto-Black.ttf", "font/Roboto/Roboto-Medium.ttf", "font/Roboto/Roboto-Thin.ttf",
          "font/fontello/font/vkfont.ttf", "logo/white.png", "logo/black.png", "logo/256.png", "logo/def.png",
          "logo/def_dark.png", "logo/brovik.svg", "logo/icons.svg", "def.css", "dark.css"})
        QTest::newRow(path) << QString(path);
}

void TestResources::plainTree()
{
    QFETCH(QString, path);
    const QByteArray source = ReadFile(kSourceRoot + "/" + path, kMissingFile);
    QVERIFY(source != kMissingFile);
    QCOMPARE(ReadFile(":/" + path, kMissingFile), source);
}

void TestResources::noMacIconSet()
{
    QVERIFY(!QFile::exists(":/logo/Varnekit.icns"));
}

void TestResources::translationIsCompiledIn()
{
    QTranslator translator;
    QVERIFY(translator.load("://qm/zh_CN.qm"));
    QCOMPARE(translator.translate("Global", "Quit"), QString::fromUtf8("退出"));
    QVERIFY(!translator.translate("Usage", "Usage:").isEmpty());
}

void TestResources::bothSpellingsNameTheSamePlainFile()
{
    QQmlEngine engine;
    const QByteArray plain = ReadFile(":/logo/256.png");
    QVERIFY(!plain.isEmpty());
    QQmlFile viaUrl(&engine, QUrl("qrc:/logo/256.png"));
    QVERIFY(viaUrl.isReady());
    QCOMPARE(viaUrl.dataByteArray(), plain);
}

// The documents looked up import nothing by directory: a directory import needs
// the tree's listing, which is gone while the lookup is tested alone.
void TestResources::unitLookup_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("found");
    QTest::newRow("document") << "qrc:/qml/ShortcutWrap.qml" << true;
    QTest::newRow("script") << "qrc:/qml/FontVars.js" << true;
    QTest::newRow("doubled slash: the path is cleaned first") << "qrc:/qml//ShortcutWrap.qml" << true;
    QTest::newRow("dot segments") << "qrc:/qml//quickpaste/../quickpaste/ShortcutQuickPaste.qml" << true;
    QTest::newRow("script through dot segments") << "qrc:/qml/quickpaste/../FontVars.js" << true;
    QTest::newRow("no leading slash") << "qrc:qml/ShortcutWrap.qml" << true;
    QTest::newRow("file scheme") << "file:///qml/main.qml" << false;
    QTest::newRow("no such unit") << "qrc:/qml/NoSuch.qml" << false;
}

// The units stay registered when the source tree beside them goes: what loads
// then came from a unit.
void TestResources::unitLookup()
{
    QFETCH(QString, url);
    QFETCH(bool, found);
    qCleanupResources_qml();
    QVERIFY(!QFile::exists(":/qml/main.qml"));
    const bool loaded = LoadsFromUnit(url);
    qInitResources_qml();
    QCOMPARE(loaded, found);
}

// Each document and script of qml/ is in the tree under /qml/ (so compiled:
// the tree is what qmlcachegen compiles), and each document's imports resolve.
void TestResources::everyViewFileIsCompiledIn()
{
    const QDir sources(kSourceRoot);
    QDirIterator it(kSourceRoot + "/qml", {"*.qml", "*.js"}, QDir::Files, QDirIterator::Subdirectories);
    int documents = 0;
    while (it.hasNext()) {
        const QString path = sources.relativeFilePath(it.next());
        QCOMPARE(ReadFile(":/" + path, kMissingFile), ReadFile(kSourceRoot + "/" + path));
        if (!path.endsWith(".qml"))
            continue;
        QQmlEngine engine;
        QQmlComponent component(&engine);
        const QFileInfo document(path);
        if (ReadFile(":/" + path).startsWith("pragma Singleton")) {
            // A singleton is reached through its folder's qmldir, as the views reach it.
            component.setData(QString("import QtQml 2.12\nimport \"qrc:/%1\"\nQtObject { property var s: %2 }")
                                  .arg(document.path(), document.baseName())
                                  .toUtf8(),
                              QUrl("qrc:/singleton-test.qml"));
            QScopedPointer<QObject> object(component.create());
            QVERIFY2(object && object->property("s").value<QObject*>(),
                     qPrintable(path + ": " + component.errorString()));
        } else {
            component.loadUrl(QUrl("qrc:/" + path));
            QVERIFY2(component.isReady(), qPrintable(path + ": " + component.errorString()));
        }
        ++documents;
    }
    QVERIFY(documents >= 2);
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
