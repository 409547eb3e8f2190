#pragma once

#include <QKeySequence>
#include <QObject>

class QxtGlobalShortcutPrivate;

// A key combination that works whichever application is in front: emits
// activated() when the user presses it while the shortcut is enabled.
// A concrete class, not an interface: only the X11 layer (src/platform/x11/)
// compiles it and defines its members, so only code linked with that layer can
// make one.
class QxtGlobalShortcut : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut)
public:
    explicit QxtGlobalShortcut(QObject* parent = nullptr);
    explicit QxtGlobalShortcut(const QKeySequence& shortcut, QObject* parent = nullptr);
    ~QxtGlobalShortcut() override;

    QKeySequence shortcut() const;
    // Registers the first combination of the sequence in place of the current one;
    // false when the system refuses it (another program holds it, or no key has it).
    bool setShortcut(const QKeySequence& shortcut);
    bool isEnabled() const;

public slots:
    // A disabled shortcut keeps its registration but emits nothing.
    void setEnabled(bool enabled = true);
    void setDisabled(bool disabled = true);

signals:
    void activated();

private:
    friend class QxtGlobalShortcutPrivate;
    QxtGlobalShortcutPrivate* d;
};
