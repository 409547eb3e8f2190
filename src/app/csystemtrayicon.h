#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

// The program's tray icon and its menu: the one permanent face of a program
// whose windows start hidden. Entries that belong to the shell are its own
// signals; those that open the main window's dialogs go through the QML hub.
class CSystemTrayIcon : public QSystemTrayIcon
{
    Q_OBJECT
public:
    explicit CSystemTrayIcon(QObject* parent = nullptr);

    // Builds the menu in the language installed now; called once.
    void InitMenu();
    // True while the user can open this menu: the icon is switched on and a tray
    // host shows it. Many desktops have no tray host, or lose it while running.
    Q_INVOKABLE bool isReachable() const;

signals:
    void SigQuit();
    void SigShowClipboard();
    void SigShowQuickpaste();

public slots:
    // The white logo on a dark desktop, the black one on a light desktop.
    void updateIcon();

private:
    QMenu m_menu;
};
