/*
 * Declares the X11-backed services over COSAbstract. The object keeps one clipboard, made on first
 * request and owned as its child.
 */
#pragma once

#include "platform/cosabstract.h"

#include <functional>

class MacPlatformClipboard;

// The operating-system services on an X11 desktop.
class COSMac : public COSAbstract
{
    Q_OBJECT
public:
    explicit COSMac(QObject* parent = nullptr);

    CClipboardAbstract* GetClipboard() override;
    bool RevealInExplorer(const QList<QUrl>& urls) override;
    void Paste() override;
    void StartupSetup(bool on) override;
    bool IsAutoStartup() override;
    void SysMoveFile(const QString& src, const QString& dst) override;
    bool isSysDarkMode() override;
    QScreen* GetTriggeredScreen() override;

private:
    // Null until GetClipboard first runs.
    MacPlatformClipboard* m_clipboard = nullptr;
};
