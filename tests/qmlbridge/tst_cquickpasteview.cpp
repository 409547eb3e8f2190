/*
 * Checks how CQuickPasteView creates and owns its quick-paste window. A recording COSDummy,
 * installed through ScopedOSServices, captures what InitQuickPasteWnd receives, and a slot on the
 * CQmlHelper singleton's SigSetupContextFromMain plays the main side filling the context. The
 * first show builds the window once, with the context set up beforehand; later calls only show or
 * hide it.
 */
#include "foundation/csingleton.h"
#include "platform/dummy/cosdummy.h"
#include "qmlbridge/cqmlhelper.h"
#include "qmlbridge/cquickpasteview.h"
#include "support/scopedosservices.h"

#include <QPointer>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTest>

namespace {

// Services that remember the quick-paste window handed to them.
class WindowHookRecorder : public COSDummy
{
public:
    // Appending lets the test check the hook ran exactly once, with the context the main side set
    // up.
    void InitQuickPasteWnd(QQuickWindow* wnd, QQmlContext* ctx) override
    {
        windows << wnd;
        contexts << ctx;
    }
    QList<QQuickWindow*> windows;
    QList<QQmlContext*> contexts;
};

} // namespace

class TestQuickPasteView : public QObject
{
    Q_OBJECT
private slots:
    void windowMadeOnceThroughTheMainSidesContext();
    void windowGoesBeforeItsEngine();
};

void TestQuickPasteView::windowMadeOnceThroughTheMainSidesContext()
{
    WindowHookRecorder os;
    ScopedOSServices services(&os);
    CQmlHelper& hub = CSingleton<CQmlHelper>::Instance();
    QList<QQmlContext*> asked;
    // The main side answers at once, before the window is made.
    const auto answer = connect(&hub, &CQmlHelper::SigSetupContextFromMain, this, [&asked](QQmlContext* cxt) {
        asked << cxt;
        cxt->setContextProperty("m_probe", "set up");
    });

    CQuickPasteView controller;
    QVERIFY(!controller.Window());
    controller.ShowQuickPaste(true);
    QQuickWindow* window = controller.Window();
    QVERIFY(window);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(qmlContext(window)->contextProperty("m_probe").toString(), QString("set up"));
    QVERIFY(asked.first()->engine() != nullptr);
    QCOMPARE(os.windows, QList<QQuickWindow*>{window});
    QCOMPARE(os.contexts, asked);
    // QTRY_VERIFY processes events while polling, since the window may become visible only later.
    QTRY_VERIFY(window->isVisible());

    // Further requests toggle the same window.
    controller.ShowQuickPaste(false);
    QTRY_VERIFY(!window->isVisible());
    controller.ShowQuickPaste();
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(controller.Window(), window);
    QCOMPARE(asked.size(), 1);
    // The singleton outlives this test function and the lambda captures a local list, so the
    // connection must not be left behind.
    disconnect(answer);
}

void TestQuickPasteView::windowGoesBeforeItsEngine()
{
    COSDummy os;
    ScopedOSServices services(&os);
    auto* controller = new CQuickPasteView;
    controller->ShowQuickPaste();
    QPointer<QQuickWindow> window = controller->Window();
    QVERIFY(window);
    QPointer<QQmlEngine> engine = qmlEngine(window);
    QVERIFY(engine);
    // Runs while the window is being destroyed: its engine must still exist at that moment.
    connect(window, &QObject::destroyed, this, [engine] { QVERIFY(engine); });
    // Deleting the controller alone takes both the window and its engine with it.
    delete controller;
    QVERIFY(!window);
    QVERIFY(!engine);
}

QTEST_MAIN(TestQuickPasteView)
#include "tst_cquickpasteview.moc"
