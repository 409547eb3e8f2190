#include "mainwindowdriver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsHistoryWithRowZeroCurrent();

private:
    MainWindowDriver m;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m.app.Start());
}

void TestMainWindow::cleanupTestCase()
{
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

void TestMainWindow::showsHistoryWithRowZeroCurrent()
{
    m.SetLists({"alpha one", "beta two", "gamma three"}, {"beta two"});
    QVERIFY(m.ShowFresh());
    QCOMPARE(m.CurrentList(), QString("main_list"));
    QCOMPARE(m.CurrentRow(), 0);
    QVERIFY(m.Eval("lists_container.getCurList().activeFocus").toBool());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
