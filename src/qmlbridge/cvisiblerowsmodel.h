#pragma once

#include "clipboard/ccilpboardlistmodel.h"

#include <QAbstractListModel>
#include <QPair>
#include <QPointer>
#include <QVector>

// What a list view shows of a clipboard list: only the rows its search leaves
// (is_visible, or is_visible_qp for the quick-paste window), in the list's order,
// with every role of the list and "row", the row's number in the list.
//
// A view over the list itself makes an item for every hidden row (they are laid
// out with no height), thousands of them after a search in a long history; this
// one makes items only for the rows on screen. A search that changes which rows
// show arrives as a few ranges of rows removed and inserted, or as one reset when
// it leaves the shown rows scattered. Signal sigShownRowsChanged follows every
// change, once the views have heard of it.
class CVisibleRowsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(CCilpboardListModel* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool quickpaste READ quickpaste WRITE setQuickpaste NOTIFY quickpasteChanged)
public:
    // The row's number in the source list; the source's roles keep theirs.
    static constexpr int SourceRowRole = Qt::UserRole + 64;
    // More separate ranges than this in one change of the shown rows: a reset is cheaper.
    static constexpr int kMaxRanges = 16;

    explicit CVisibleRowsModel(QObject* parent = nullptr);

    CCilpboardListModel* source() const { return m_source; }
    void setSource(CCilpboardListModel* source);
    bool quickpaste() const { return m_quickpaste; }
    void setQuickpaste(bool quickpaste);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The shown row of a source row; -1 when it is hidden or no row.
    Q_INVOKABLE int viewRow(int source_row) const;
    // The source row of a shown row; -1 when there is no such row.
    Q_INVOKABLE int sourceRow(int view_row) const;
    // How many of the rows the last search showed again lie above a shown row
    // (0 after any other change): where a row growing in starts, below them.
    Q_INVOKABLE int insertedAbove(int view_row) const;

signals:
    void sourceChanged();
    void quickpasteChanged();
    // The shown rows changed: by a search (by_search), or rows were added, removed or moved.
    void sigShownRowsChanged(bool by_search);

private:
    int VisibilityRole() const;
    bool IsShown(int source_row) const;
    QVector<int> ShownRows() const;
    // The first shown row whose source row is at least source_row.
    int LowerBound(int source_row) const;
    void Rebuild();
    // Tells views that the rows from view row `from` on now stand for other source rows.
    void RenumberFrom(int from);

    void OnDataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right, const QVector<int>& roles);
    // Takes in changes of visibility among source rows first..last; false when none.
    bool TakeVisibility(int first, int last);
    void OnRowsInserted(const QModelIndex& parent, int first, int last);
    void OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void OnRowsRemoved(const QModelIndex& parent, int first, int last);
    void OnRowsAboutToBeMoved(const QModelIndex& parent, int first, int last, const QModelIndex& destination, int row);
    void OnRowsMoved();
    void OnSourceReset();

    QPointer<CCilpboardListModel> m_source;
    bool m_quickpaste = false;
    // The source rows shown, ascending.
    QVector<int> m_rows;
    // The ranges of view rows (first, count) the last search showed again, from the top.
    QVector<QPair<int, int>> m_search_insertions;
    bool m_moving = false;
};
