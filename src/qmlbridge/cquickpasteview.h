#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickWindow;

// The quick-paste window's controller: an engine of its own, and the window,
// made ahead while the program idles after its start (or on the first request,
// when that comes first) and kept for the rest of the run.
class CQuickPasteView : public QObject
{
    Q_OBJECT
public:
    explicit CQuickPasteView(QObject* parent = nullptr);
    // The window goes before the engine that made it.
    ~CQuickPasteView() override;

    // Makes the window; the main side fills its context (SigSetupContextFromMain).
    void Init();
    // Makes the window, hidden, when there is none yet and draws it once, so
    // that its first show only positions and maps it, as a later show does.
    void Prepare();
    // The window, null until one was made; for tests.
    QQuickWindow* Window() const;

public slots:
    // Shows the window on the history (false) or pin (true) list, or hides it when shown.
    void ShowQuickPaste(bool to_pin = false);

private:
    QObject* m_wnd = nullptr;
    QQmlEngine m_engine;
};
