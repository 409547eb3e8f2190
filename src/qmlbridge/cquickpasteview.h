#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickWindow;

// The quick-paste window's controller: an engine of its own, and the window,
// made on the first request and kept for the rest of the run.
class CQuickPasteView : public QObject
{
    Q_OBJECT
public:
    explicit CQuickPasteView(QObject* parent = nullptr);
    // The window goes before the engine that made it.
    ~CQuickPasteView() override;

    // Makes the window; the main side fills its context (SigSetupContextFromMain).
    void Init();
    // The window, null until one was made; for tests.
    QQuickWindow* Window() const;

public slots:
    // Shows the window on the history (false) or pin (true) list, or hides it when shown.
    void ShowQuickPaste(bool to_pin = false);

private:
    QObject* m_wnd = nullptr;
    QQmlEngine m_engine;
};
