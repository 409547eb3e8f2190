#pragma once

#include <QObject>
#include <QPointer>

class QDBusAbstractInterface;
class QDBusVariant;

// The desktop's dark setting from the freedesktop settings portal
// ("org.freedesktop.appearance" "color-scheme", 1 = dark), with its changes.
class CDarkModePortal : public QObject
{
    Q_OBJECT
public:
    explicit CDarkModePortal(QObject* parent = nullptr);
    ~CDarkModePortal() override;

    // False when no portal answered; the setting is then unknown.
    bool available() const { return m_available; }
    bool isDark() const { return m_dark; }

signals:
    // Every change notice of the setting, also one that keeps the value.
    void colorSchemeChanged(bool dark);

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    QPointer<QDBusAbstractInterface> m_settings;
    bool m_available = false;
    bool m_dark = false;
};
