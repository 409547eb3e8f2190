#pragma once

#include "platform/cosabstract.h"

class CFakeClipboard;

// Operating-system services for core tests: a real clipboard, and every other
// service only counted, so core code runs without the desktop layer.
// Constructing one puts it in place of the platform's; destroying it restores those.
class CFakeOS : public COSAbstract
{
    Q_OBJECT
public:
    explicit CFakeOS(QObject* parent = nullptr);
    ~CFakeOS() override;

    CClipboardAbstract* GetClipboard() override;
    bool RevealInExplorer(const QList<QUrl>& urls) override;
    void Paste() override;
    void StartupSetup(bool on) override;
    bool IsAutoStartup() override;
    void SysMoveFile(const QString& src, const QString& dst) override;
    QScreen* GetTriggeredScreen() override;

    int paste_count = 0;
    bool auto_startup = false;
    QList<QUrl> revealed;
    QStringList moved;

private:
    CFakeClipboard* m_clipboard = nullptr;
};
