#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

// Utilities and the signal hub that the QML views reach as m_utilities.
class CQmlHelper : public QObject
{
    Q_OBJECT
public:
    explicit CQmlHelper(QObject* parent = nullptr);

    // The colour a copied text names (hex, rgb(), rgba()), or an invalid colour.
    Q_INVOKABLE QColor isColor(QString text);
    // The path a list row shows for a file URL; other URLs as their text.
    Q_INVOKABLE QString decodeLocalFileUrl(const QUrl& p);

    // Where an item's picture is stored; empty unless name is an item identity.
    QString getImgDataPathRaw(const QString& name) const;
};
