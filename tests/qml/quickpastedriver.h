#pragma once

// Drives the real quick-paste window in a test process: the program's
// controller (RunningApp) opens it as the program does, through the hub or a
// global hot key, on a desktop with a window manager; pastes land in a window
// of another process (tests/support/programs/pastetarget).

#include "app/cmain.h"
#include "clipboard/cbdata.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "qmlbridge/cqmlhelper.h"
#include "qmlbridge/cquickpasteview.h"
#include "support/app/runningapp.h"
#include "support/app/testdesktop.h"
#include "support/pastetargetprocess.h"

#include <QImage>
#include <QProcess>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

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

class QuickPasteDriver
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

    CClipboardManager& Manager() const { return CSingleton<CClipboardManager>::Instance(); }
    CCilpboardListModel& History() const { return Manager().m_model; }
    CCilpboardListModel& Pins() const { return Manager().m_model_pin; }
    CQmlHelper& Hub() const { return CSingleton<CQmlHelper>::Instance(); }
    CSettingsHelper& Settings() const { return CSingleton<CSettingsHelper>::Instance(); }
    QQuickWindow* Window() const
    {
        CQuickPasteView* controller = app.Main().QuickPaste();
        return controller ? controller->Window() : nullptr;
    }

    static QVector<CBData> TextRows(const QStringList& texts, bool pin = false)
    {
        RegisterItemValueTypes();
        QVector<CBData> rows;
        for (const QString& text : texts) {
            CBData d;
            d.type = CBData::Text;
            d.val = text;
            d.plain = text;
            d.md5 = GetMd5(d.val);
            d.pin_status = pin;
            rows << d;
        }
        return rows;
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

    QVariant Eval(const QString& expression) const
    {
        QQmlExpression e(qmlContext(Window()), Window(), expression);
        const QVariant value = e.evaluate();
        if (e.hasError())
            qWarning() << "expression failed:" << expression << e.error().toString();
        return value;
    }

    QObject* Find(const QString& name) const { return FindIn(Window()->contentItem(), name); }

    static QObject* FindIn(QObject* root, const QString& name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QObject* child : root->children()) {
            if (QObject* found = FindIn(child, name))
                return found;
        }
        if (auto* item = qobject_cast<QQuickItem*>(root)) {
            for (QQuickItem* child : item->childItems()) {
                if (child->parent() != root) {
                    if (QObject* found = FindIn(child, name))
                        return found;
                }
            }
        }
        return nullptr;
    }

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

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWindow*>(Window()), key, modifiers);
    }

    // Types plain ASCII text into whatever has the focus, one key at a time.
    void Type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(static_cast<QWindow*>(Window()), c.toLatin1());
    }

    void Click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(static_cast<QWindow*>(Window()), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // The list shown now ("view" or "view_pin").
    QString CurrentList() const { return Eval("getCurList().objectName").toString(); }
    int CurrentRow() const { return Eval("getCurList().currentIndex").toInt(); }
    // Waits until the search has settled: every row at its full or zero height.
    bool WaitRowsSettled() const
    {
        return QTest::qWaitFor([this] {
            return Eval("(function(l) { for (var i = 0; i < l.count; ++i) { var r = l.itemAtIndex(i);"
                        " if (r && r.height !== 0 && r.height !== l.item_height) return false } return true })"
                        "(getCurList())")
                .toBool();
        });
    }

    // The clipboard as another program sees it; this process may own it and
    // keeps answering while xclip asks.
    static QString XclipText()
    {
        return QString::fromUtf8(ToolOutput("xclip", {"-selection", "clipboard", "-o"}, 5000));
    }

    static bool PressKeys(const QString& keys) { return QProcess::execute("xdotool", {"key", keys}) == 0; }

    QImage Grab() const { return Window()->grabWindow(); }
};
