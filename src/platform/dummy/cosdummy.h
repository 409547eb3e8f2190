#pragma once

#include "platform/cosabstract.h"

#include <QStringList>

class CDummyClipboard;

// Operating-system services for running the core where no desktop layer is
// wanted (core tests, benchmarks, helper programs): the application's own
// clipboard, and every other service only remembered, never carried out.
class COSDummy : public COSAbstract
{
    Q_OBJECT
public:
    explicit COSDummy(QObject* parent = nullptr);

    CClipboardAbstract* GetClipboard() override;
    // Remembered in revealed; nothing is shown, and the request counts as made.
    bool RevealInExplorer(const QList<QUrl>& urls) override;
    // Counted in paste_count; no key stroke is sent.
    void Paste() override;
    // Remembered in auto_startup; nothing is written.
    void StartupSetup(bool on) override;
    bool IsAutoStartup() override;
    // Remembered in moved (source, then target); nothing is moved.
    void SysMoveFile(const QString& src, const QString& dst) override;
    QScreen* GetTriggeredScreen() override;

    int paste_count = 0;
    bool auto_startup = false;
    QList<QUrl> revealed;
    QStringList moved;

private:
    CDummyClipboard* m_clipboard = nullptr;
};
