#include "app/cmain.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "support/app/runningapp.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTest>

// The controller as the program runs it, in this process: the real compiled
// main.qml in the real engine and context.
class TestCMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowLoadsHiddenAndRestoresTheLists();
    void viewsReadTheContext();

private:
    RunningApp m_app;
};

void TestCMain::initTestCase()
{
    QVERIFY(m_app.Start([](CSettingsHelper&) {
        RunningApp::WriteTextHistory({"newest", "older"});
        RunningApp::WriteTextHistory({"pinned"}, true);
    }));
}

void TestCMain::cleanupTestCase()
{
    QVERIFY2(m_app.Warnings().isEmpty(), qPrintable(m_app.Warnings().join('\n')));
}

void TestCMain::mainWindowLoadsHiddenAndRestoresTheLists()
{
    QQuickWindow* window = m_app.Window();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QString("main_wnd"));
    QVERIFY(!window->isVisible());
    CClipboardManager& manager = CSingleton<CClipboardManager>::Instance();
    QCOMPARE(manager.m_model.rowCount(), 2);
    QCOMPARE(manager.m_model.getPlain(0), QString("newest"));
    QCOMPARE(manager.m_model_pin.rowCount(), 1);
    QCOMPARE(manager.m_model_pin.getPlain(0), QString("pinned"));
}

void TestCMain::viewsReadTheContext()
{
    QQmlExpression expression(qmlContext(m_app.Window()), m_app.Window(),
                              "[m_const.app_name, m_const.app_ver, m_model.rowCount(), m_model_pin.rowCount(),"
                              " m_ini.getIni('connect_port'), typeof m_utilities, typeof m_cb,"
                              " typeof m_updater, typeof m_connector].join(' ')");
    const QVariant value = expression.evaluate();
    QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
    QCOMPARE(value.toString(), QString("Varnekit 1.5.1 2 1 %1 object object object object").arg(m_app.Port()));
}

QTEST_MAIN(TestCMain)
#include "tst_cmain.moc"
