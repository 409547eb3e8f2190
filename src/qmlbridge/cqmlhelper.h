#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

class CCilpboardListModel;
class QQmlContext;
class QQuickItem;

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

    // The signal hub: parts of the program that do not know each other, and the
    // views of both windows, exchange notices here.
signals:
    void sigUpdateDetails();
    void sigClearDetails();
    void sigActivateItem(CCilpboardListModel* m, int index);
    void sigModelRowCountChanged(CCilpboardListModel* m);
    void sigDetailsTextPlain2Html(bool is_plain_to_html);
    void sigDetailsPicRotate(QQuickItem* btn);
    void sigGotoFirstIndex4Main();
    void sigShowToast4Main(QString msg);
    void SigSetupContextFromMain(QQmlContext* cxt);
    void sigShowMainWnd();
    void sigShowQuickPaste();
    void sigRestart();
    void sigSetGlobalShortcutEnable(bool enable);
    void sigUpdateModelMaxCount(int sz);
    void sigUpdateTrayIconStatus();
    void sigShowTextViaTray(QString text);
    void sigDownloadFile(QString ip, QString file_path);
    void sigMacMenuPreference();
    void sigMacMenuReport();
    void sigMacMenuAbout();
    void sigMacMenuConnect();
};
