#pragma once

// Drives the real quick-paste window in a test process: the program's
// controller (RunningApp) opens it as the program does, through the hub or a
// global hot key, on a desktop with a window manager; pastes land in a window
// of another process (tests/support/programs/pastetarget).

#include "app/cmain.h"
#include "foundation/csettingshelper.h"
#include "qmlbridge/cquickpasteview.h"
#include "qmlwindowdriver.h"
#include "support/app/runningapp.h"
#include "support/pastetargetprocess.h"

#include <QProcess>
#include <QScreen>

// Records the warnings of the QML engines (both windows') while it lives.
class QmlWarningLog
{
public:
    QmlWarningLog() { s_previous = qInstallMessageHandler(&QmlWarningLog::Handle); }
    ~QmlWarningLog() { qInstallMessageHandler(s_previous); }
    QmlWarningLog(const QmlWarningLog&) = delete;
    QmlWarningLog& operator=(const QmlWarningLog&) = delete;
    static QStringList Warnings() { return s_warnings; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && text.contains("qrc:/qml/"))
            s_warnings << text;
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_warnings;
};

class QuickPasteDriver : public QmlWindowDriver
{
public:
    QmlWarningLog qml_warnings;
    TestDesktop desktop;
    RunningApp app;
    PasteTargetProcess target;

    // The desktop, the program (settings as in RunningApp::Start) and the target, in this order.
    bool Start(const std::function<void(CSettingsHelper&)>& settings = {})
    {
        return desktop.Start() && app.Start(settings) && target.Start(TEST_PROGRAM_DIR "/pastetarget");
    }

    CSettingsHelper& Settings() const { return CSingleton<CSettingsHelper>::Instance(); }
    QQuickWindow* Window() const override
    {
        CQuickPasteView* controller = app.Main().QuickPaste();
        return controller ? controller->Window() : nullptr;
    }

    // Replaces both lists (newest first) and puts the newest history text on the clipboard.
    void SetLists(const QStringList& history, const QStringList& pins = {})
    {
        History().initData(TextRows(history));
        Pins().initData(TextRows(pins, true));
        Manager().syncModel2Clipboard();
    }

    // "n rows" -> {"row 0", "row 1", ...}.
    static QStringList Numbered(const QString& prefix, int count)
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QString("%1 %2").arg(prefix).arg(i);
        return texts;
    }

    QStringList QmlWarnings() const { return qml_warnings.Warnings(); }

    // The target in front, then the history page as the hot key opens it; true once it is active.
    bool Open()
    {
        if (Window() && Window()->isVisible()) {
            Window()->hide();
            if (!QTest::qWaitFor([this] { return !Window()->isVisible(); }))
                return false;
        }
        if (!target.Activate())
            return false;
        emit Hub().sigShowQuickPaste();
        return WaitActive();
    }

    // The window shown and the active window of the application.
    bool WaitActive() const
    {
        return QTest::qWaitFor([this] { return Window() && Window()->isVisible(); })
            && QTest::qWaitForWindowExposed(Window()) && QTest::qWaitForWindowActive(Window());
    }

    // Hidden, and the restore of a quick paste over: the next paste may start.
    bool WaitPasteDone(const QString& clipboard_after) const
    {
        return QTest::qWaitFor([this] { return !Window()->isVisible(); })
            && QTest::qWaitFor([&] { return XclipText() == clipboard_after; });
    }

    QObject* Find(const QString& name) const { return FindIn(Window()->contentItem(), name); }

    // The label drawn on a row of a list ("view" or "view_pin"), scrolled into sight.
    QString LabelText(const QString& list, int row) const
    {
        Eval(QString("%1.positionViewAtIndex(%2, ListView.Contain)").arg(list).arg(row));
        QObject* label = nullptr;
        const bool drawn = QTest::qWaitFor([&] {
            label = FindIn(FindIn(Find(list), QString("qp_row_%1").arg(row)), "qp_row_label_text");
            return label != nullptr;
        });
        return drawn ? label->property("text").toString() : QString("<no label>");
    }

    // The rows F1 .. F8 paste from a list now, as {"F1":row, ...} (keys without a row left out).
    QString FunctionKeyRows(const QString& list) const
    {
        return Eval(QString("(function(m) { var rows = {}; for (var n = 1; n <= 8; ++n) {"
                            " var row = m.rowOfFunctionKey(n); if (row !== -1) rows['F' + n] = row }"
                            " return JSON.stringify(rows) })(%1.model)")
                        .arg(list))
            .toString();
    }

    // The list shown now ("view" or "view_pin").
    QString CurrentList() const { return Eval("getCurList().objectName").toString(); }
    int CurrentRow() const { return Eval("getCurList().currentIndex").toInt(); }
    // Waits until the search has settled: every row drawn at its full height.
    bool WaitRowsSettled() const
    {
        return QTest::qWaitFor([this] {
            return Eval("(function(l) { for (var i = 0; i < l.model.rowCount(); ++i) { var r = l.itemAtIndex(i);"
                        " if (r && r.height !== l.item_height) return false } return true })"
                        "(getCurList())")
                .toBool();
        });
    }

    static bool PressKeys(const QString& keys) { return QProcess::execute("xdotool", {"key", keys}) == 0; }
};
