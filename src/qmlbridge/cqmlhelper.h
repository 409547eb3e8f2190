#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

class CCilpboardListModel;
class CClipboardManager;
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

    // Paste from quick paste and copy operations: what the views write to the clipboard.
    // Remembers the window in front as the target of the next quick paste.
    Q_INVOKABLE void qpWndAbout2Show();
    // Pastes a row into the remembered window; neither list changes, and the
    // newest history item is back on the clipboard 200 ms after the paste.
    Q_INVOKABLE void pasteFromQuickPaste(CCilpboardListModel* model, int index);
    // New content: recorded as a copy, and the main list goes to its first row.
    Q_INVOKABLE void copyPlainText(QString text);
    Q_INVOKABLE void copyHtml(QString text);
    // The picture of a file item, scaled down to fit 900 x 600 as it is shown.
    Q_INVOKABLE void copyImgFromUrl(CCilpboardListModel* m, int index);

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

private:
    // A quick paste runs from writing the item until the newest item is back.
    bool m_quick_paste_running = false;
};

// Passes the clipboard manager's notices on through the hub, where the views listen.
void ConnectHubSignals(CClipboardManager& manager, CQmlHelper& hub);
