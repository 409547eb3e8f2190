#pragma once

#include <QColor>
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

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

    // Colour texts of the colour preview; percentages are Qt's fractions x 100, truncated.
    Q_INVOKABLE QString getHex(QColor c);
    Q_INVOKABLE QString getRGB(QColor c);
    Q_INVOKABLE QString getHSV(QColor c);
    Q_INVOKABLE QString getHSL(QColor c);
    Q_INVOKABLE QString getCMYK(QColor c);
    // The first SVG colour name of exactly this colour (alpha included), or "".
    Q_INVOKABLE QString getName(QColor c);
    // Black or white, whichever stands out more on an opaque colour (by the
    // contrast ratio of the web's accessibility guidelines).
    Q_INVOKABLE QColor legibleTextOn(QColor background);
    Q_INVOKABLE QString simplified(QString plain);
    Q_INVOKABLE QString convertHtml2Plain(QString html);
    // The few first lines of a long item that the text preview shows.
    Q_INVOKABLE QString getTextHead(QString text, bool is_html);
    // What the selectable preview lays out of a text: its first previewChars()
    // characters; HTML too long or too deeply nested for Qt's reader as flat text.
    Q_INVOKABLE QString getPreviewHead(QString text, bool is_html);
    Q_INVOKABLE int previewChars() const;
    Q_INVOKABLE QString getFileName(QString path);
    // The path a list row shows for a file URL; other URLs as their text.
    Q_INVOKABLE QString decodeLocalFileUrl(const QUrl& p);
    // False only for a local file that is missing.
    Q_INVOKABLE bool isUrlExists(QUrl p);
    Q_INVOKABLE bool isWebUrl(QString text);
    Q_INVOKABLE bool isEmailUrl(QString text);
    // The colour a copied text names (hex, rgb(), rgba()), or an invalid colour.
    Q_INVOKABLE QColor isColor(QString text);
    Q_INVOKABLE bool isRichText(QString text);
    // True for a file item holding exactly one picture that decodes.
    Q_INVOKABLE bool isSinglePixUrl(QVariant v);
    // The picture of a file item, scaled down to fit 900 x 600 as it is shown.
    Q_INVOKABLE void copyImgFromUrl(CCilpboardListModel* m, int index);
    // Shows a path (a string) or file URLs (a list) selected in the file manager.
    Q_INVOKABLE bool revealInExplorer(QVariant var);
    // The stored file of a pin item, found by the item's identity.
    Q_INVOKABLE bool revealInExplorerFromPin(int index);
    Q_INVOKABLE void openWithDefFromPin(int index);
    // Starts the preview program (which may carry leading arguments) on one file;
    // the file always arrives as one argument.
    Q_INVOKABLE bool quicklook(QString app_path, QString args);
    // The platform's own text of a key code and its modifiers.
    Q_INVOKABLE QString getPortableTextFromKey(int key);
    // The save dialog proposing file_name; "" when cancelled.
    Q_INVOKABLE QString getSavingPath(QString file_name);
    // Moves a file received from a connected peer to where the user chose to save it.
    Q_INVOKABLE void moveDownloadedFile(QString ip, QString file_name, QString path_des);
    // What a connected peer's file row may open here: the file of that name received into
    // the peer's folder, as a file URL; "" when there is none. A path the peer names may
    // lead to a program or a launcher of this machine, so it is never opened itself.
    Q_INVOKABLE QString getPeerFileCopy(QString ip, QUrl url);
    // Opens a link of a peer's item only when it is a web page or a mail address (http,
    // https, mailto): other schemes may start programs here. False when not opened.
    Q_INVOKABLE bool openPeerLink(QString link);

    // Paste from quick paste and copy operations: what the views write to the clipboard.
    // Pastes a row into the remembered window; neither list changes, and the
    // newest history item is back on the clipboard 200 ms after the paste.
    Q_INVOKABLE void pasteFromQuickPaste(CCilpboardListModel* model, int index);
    // New content: recorded as a copy, and the main list goes to its first row.
    Q_INVOKABLE void copyPlainText(QString text);
    Q_INVOKABLE void copyHtml(QString text);
    // Remembers the window in front as the target of the next quick paste.
    Q_INVOKABLE void qpWndAbout2Show();
    // Gives cached components back while a window is hidden.
    Q_INVOKABLE void wndVisibleChanged(bool is_main, bool is_visible, QObject* obj);

    // Where an item's picture is stored; empty unless name is an item identity.
    QString getImgDataPathRaw(const QString& name) const;
    // Tells whether an address is a connected peer's; set by the application,
    // which owns the connections. Without it no received file is moved.
    void SetPeerCheck(std::function<bool(const QString& ip)> check);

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
    // After a quick paste's key stroke, the clipboard's newest item and the user's
    // selection go back this much later.
    static constexpr int kGiveBackAfterPasteMs = 200;
    // Gives the user's selection back once the last quick paste is done with PRIMARY.
    void GiveBackSelection();

    // A quick paste runs from writing the item until the newest item is back.
    bool m_quick_paste_running = false;
    // What the user had selected before a quick paste put its item on PRIMARY (null:
    // nothing), held from the first of a run of pastes until it is given back.
    bool m_selection_held = false;
    std::unique_ptr<QMimeData> m_user_selection;
    QTimer m_selection_give_back;
    std::function<bool(const QString& ip)> m_peer_check;

public:
    // Log texts (tests look for them): the number and function that open a warning.
    static constexpr int kLogNothingToReveal = 325;
    static constexpr char kLogRevealFunction[] = "bool CQmlHelper::revealInExplorer(const QVariant &)";
    static constexpr int kLogNoSuchDownload = 224;
    static constexpr char kLogMoveFunction[] =
        "void CQmlHelper::moveDownloadedFile(const QString &, const QString &, const QString &)";
    // After the function: a move refused for its address or name.
    static constexpr char kLogMoveRefused[] = "refused:";
};

// Passes the clipboard manager's notices on through the hub, where the views listen.
void ConnectHubSignals(CClipboardManager& manager, CQmlHelper& hub);
