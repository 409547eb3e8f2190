/*
 * Keeps m_rows, the ascending source rows that are shown, in step with a clipboard list model, and
 * turns each source signal into the matching signal for the filtered rows. LowerBound's binary
 * search maps a source row to the view row where it stands or would go, and every handler relies
 * on it. After source inserts, removes and moves, the stored numbers are shifted or rebuilt, and
 * views get dataChanged on SourceRowRole for rows whose number may differ. A visibility change
 * that arrives through dataChanged becomes a few removals and insertions, or a reset.
 */
#include "qmlbridge/cvisiblerowsmodel.h"

#include <algorithm>

namespace {

// One step of a change of the shown rows: rows removed at a view row, or source rows inserted there.
struct RangeChange
{
    int at = 0;
    int removed = 0;
    // The source rows shown again by this step, ascending; empty in a removal step.
    QVector<int> inserted;
};

} // namespace

CVisibleRowsModel::CVisibleRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void CVisibleRowsModel::setSource(CCilpboardListModel* source)
{
    if (source == m_source)
        return;
    // Cuts every connection from the old list to this model, so its later signals no longer reach
    // these handlers.
    if (m_source)
        m_source->disconnect(this);
    beginResetModel();
    m_source = source;
    Rebuild();
    endResetModel();
    if (m_source) {
        connect(m_source, &QAbstractItemModel::dataChanged, this, &CVisibleRowsModel::OnDataChanged);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, &CVisibleRowsModel::OnRowsInserted);
        connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CVisibleRowsModel::OnRowsAboutToBeRemoved);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &CVisibleRowsModel::OnRowsRemoved);
        connect(m_source, &QAbstractItemModel::rowsAboutToBeMoved, this, &CVisibleRowsModel::OnRowsAboutToBeMoved);
        connect(m_source, &QAbstractItemModel::rowsMoved, this, &CVisibleRowsModel::OnRowsMoved);
        // The source's reset is split in two: its begin half is forwarded here, and OnSourceReset
        // rebuilds m_rows and ends it.
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, &CVisibleRowsModel::beginResetModel);
        connect(m_source, &QAbstractItemModel::modelReset, this, &CVisibleRowsModel::OnSourceReset);
        // The pointer is already cleared when the list goes: its rows go with it.
        connect(m_source, &QObject::destroyed, this, [this] {
            beginResetModel();
            Rebuild();
            endResetModel();
            emit sourceChanged();
        });
    }
    emit sourceChanged();
}

void CVisibleRowsModel::setQuickpaste(bool quickpaste)
{
    if (quickpaste == m_quickpaste)
        return;
    // Switching between is_visible and is_visible_qp can change any row, so the whole list is
    // rebuilt inside a reset.
    beginResetModel();
    m_quickpaste = quickpaste;
    Rebuild();
    endResetModel();
    emit quickpasteChanged();
}

int CVisibleRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant CVisibleRowsModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects indexes of other models and rows past m_rows, so the at below stays in
    // range.
    if (!m_source || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const int row = m_rows.at(index.row());
    // With m_rows {2, 5, 9}, view row 1 reads source row 5, for every role but SourceRowRole.
    return role == SourceRowRole ? QVariant(row) : m_source->data(m_source->index(row), role);
}

// The same names whatever the source: a view reads them once.
QHash<int, QByteArray> CVisibleRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = CCilpboardListModel::RoleNames();
    names.insert(SourceRowRole, "row");
    return names;
}

int CVisibleRowsModel::viewRow(int source_row) const
{
    // With m_rows {2, 5, 9}, source row 5 gives i 1, so view row 1; source row 6 also gives i 2,
    // where 9 stands, so -1.
    const int i = LowerBound(source_row);
    return i < m_rows.size() && m_rows.at(i) == source_row ? i : -1;
}

int CVisibleRowsModel::sourceRow(int view_row) const
{
    return view_row >= 0 && view_row < m_rows.size() ? m_rows.at(view_row) : -1;
}

int CVisibleRowsModel::insertedAbove(int view_row) const
{
    int above = 0;
    // Ranges go from the top; with (1, 3) and (6, 2), view row 7 gets 3 + min(2, 1) = 4, and view
    // row 1 gets 0.
    for (const QPair<int, int>& range : m_search_insertions) {
        if (range.first >= view_row)
            break;
        above += qMin(range.second, view_row - range.first);
    }
    return above;
}

int CVisibleRowsModel::VisibilityRole() const
{
    return m_quickpaste ? CCilpboardListModel::IsVisibleQpRole : CCilpboardListModel::IsVisibleRole;
}

bool CVisibleRowsModel::IsShown(int source_row) const
{
    const CBData& d = m_source->Rows().at(source_row);
    return m_quickpaste ? d.is_visible_qp : d.is_visible;
}

QVector<int> CVisibleRowsModel::ShownRows() const
{
    QVector<int> shown;
    if (!m_source)
        return shown;
    const int n = m_source->rowCount();
    for (int row = 0; row < n; ++row) {
        if (IsShown(row))
            shown << row;
    }
    return shown;
}

int CVisibleRowsModel::LowerBound(int source_row) const
{
    // Binary search, valid because m_rows ascends; gives m_rows.size() when every entry is below
    // source_row.
    return int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), source_row) - m_rows.cbegin());
}

void CVisibleRowsModel::Rebuild()
{
    // Recorded ranges name old view rows, so they go with them.
    m_search_insertions.clear();
    m_rows = ShownRows();
}

void CVisibleRowsModel::RenumberFrom(int from)
{
    if (from < m_rows.size())
        emit dataChanged(index(from), index(m_rows.size() - 1), {SourceRowRole});
}

void CVisibleRowsModel::OnDataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                                      const QVector<int>& roles)
{
    const int first = top_left.row();
    const int last = bottom_right.row();
    // Visibility is examined only when the change may touch the flag this model reads: all roles
    // (empty list) or its own visibility role.
    const bool visibility = (roles.isEmpty() || roles.contains(VisibilityRole())) && TakeVisibility(first, last);
    // Computed after TakeVisibility updated m_rows. With m_rows {2, 5, 9} and source rows 4..9
    // changed, from is 1 and to is 3, so view rows 1..2 are forwarded.
    const int from = LowerBound(first);
    const int to = LowerBound(last + 1);
    if (to > from)
        emit dataChanged(index(from), index(to - 1), roles);
    if (visibility)
        emit sigShownRowsChanged(true);
}

// Walks the source rows once and gathers what changes as it would be applied
// from the top: a view row advances past each row that stays shown.
bool CVisibleRowsModel::TakeVisibility(int first, int last)
{
    // With m_rows {2, 3, 5}, rows 2..5, row 2 hidden now and row 4 newly shown: the steps are
    // remove 1 at view row 0, then insert [4] at view row 1, giving {3, 4, 5}.
    QVector<RangeChange> changes;
    // old walks the old entries inside first..last; at is the view row where the next step
    // applies, with earlier steps already counted as applied.
    int old = LowerBound(first);
    int at = old;
    bool last_was_removal = false;
    bool last_was_insertion = false;
    for (int row = first; row <= last; ++row) {
        // Both m_rows and row ascend, so a row was shown exactly when the next unconsumed entry
        // equals it.
        const bool was = old < m_rows.size() && m_rows.at(old) == row;
        if (was)
            ++old;
        const bool is = IsShown(row);
        if (was == is) {
            if (is) {
                ++at;
                last_was_removal = last_was_insertion = false;
            }
            continue;
        }
        if (was) {
            // Adjacent removals merge into one step; at does not move, because removed rows leave
            // before the next row.
            if (!last_was_removal)
                changes.append({at, 0, {}});
            ++changes.last().removed;
        } else {
            // Adjacent insertions merge, and at advances past each inserted row.
            if (!last_was_insertion)
                changes.append({at, 0, {}});
            changes.last().inserted << row;
            ++at;
        }
        last_was_removal = was;
        last_was_insertion = !was;
    }
    // Cleared first, so afterwards the list holds only this change's insertions.
    m_search_insertions.clear();
    if (changes.isEmpty())
        return false;
    // Rebuild also leaves no insertions recorded, so insertedAbove returns 0 after a reset.
    if (changes.size() > kMaxRanges) {
        beginResetModel();
        Rebuild();
        endResetModel();
        return true;
    }
    for (const RangeChange& change : qAsConst(changes)) {
        if (change.removed > 0) {
            // Each step's at assumes the earlier steps are done, so they must be applied in this
            // order.
            beginRemoveRows(QModelIndex(), change.at, change.at + change.removed - 1);
            m_rows.remove(change.at, change.removed);
            endRemoveRows();
        } else {
            beginInsertRows(QModelIndex(), change.at, change.at + change.inserted.size() - 1);
            // Zeros make room, then the ascending inserted rows fill it, keeping m_rows sorted.
            m_rows.insert(change.at, change.inserted.size(), 0);
            std::copy(change.inserted.cbegin(), change.inserted.cend(), m_rows.begin() + change.at);
            // Later changes lie below this one: these view rows stay as they are.
            m_search_insertions.append({change.at, int(change.inserted.size())});
            endInsertRows();
        }
    }
    return true;
}

void CVisibleRowsModel::OnRowsInserted(const QModelIndex& parent, int first, int last)
{
    Q_UNUSED(parent)
    m_search_insertions.clear();
    const int count = last - first + 1;
    // Taken before shifting: entries from at on are the source rows at or after first. With m_rows
    // {2, 5, 9} and rows 5..6 inserted, at is 1 and the list becomes {2, 7, 11}; if row 5 is
    // shown, {2, 5, 7, 11}.
    const int at = LowerBound(first);
    for (int i = at; i < m_rows.size(); ++i)
        m_rows[i] += count;
    QVector<int> shown;
    for (int row = first; row <= last; ++row) {
        if (IsShown(row))
            shown << row;
    }
    if (!shown.isEmpty()) {
        beginInsertRows(QModelIndex(), at, at + shown.size() - 1);
        m_rows.insert(at, shown.size(), 0);
        std::copy(shown.cbegin(), shown.cend(), m_rows.begin() + at);
        endInsertRows();
    }
    // Rows below the new ones now stand for higher source numbers, so their row role is
    // re-announced.
    RenumberFrom(at + shown.size());
    emit sigShownRowsChanged(false);
}

void CVisibleRowsModel::OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    Q_UNUSED(parent)
    m_search_insertions.clear();
    // Runs while the source still has the rows, so the shown ones leave the views first; later
    // numbers are shifted in OnRowsRemoved.
    const int from = LowerBound(first);
    const int to = LowerBound(last + 1);
    if (to == from)
        return;
    beginRemoveRows(QModelIndex(), from, to - 1);
    m_rows.remove(from, to - from);
    endRemoveRows();
}

void CVisibleRowsModel::OnRowsRemoved(const QModelIndex& parent, int first, int last)
{
    Q_UNUSED(parent)
    const int count = last - first + 1;
    // The removed entries are already gone, so from at on m_rows holds rows after last. With {2,
    // 11} after removing 5..6 (count 2), it becomes {2, 9}.
    const int at = LowerBound(first);
    for (int i = at; i < m_rows.size(); ++i)
        m_rows[i] -= count;
    RenumberFrom(at);
    emit sigShownRowsChanged(false);
}

// A move among shown rows moves their view rows too (views animate it); one that
// passes only hidden rows changes nothing a view shows but the rows' numbers.
void CVisibleRowsModel::OnRowsAboutToBeMoved(const QModelIndex& parent, int first, int last,
                                             const QModelIndex& destination, int row)
{
    Q_UNUSED(parent)
    Q_UNUSED(destination)
    const int from = LowerBound(first);
    const int to = LowerBound(last + 1);
    const int before = LowerBound(row);
    // No move is announced when none of first..last is shown, or when before falls in from..to.
    if (to > from && (before < from || before > to)) {
        beginMoveRows(QModelIndex(), from, to - 1, QModelIndex(), before);
        // Remembered so that OnRowsMoved ends only a move it began.
        m_moving = true;
    }
}

void CVisibleRowsModel::OnRowsMoved()
{
    // A move reorders source numbers, so m_rows is recomputed from the flags rather than shifted.
    Rebuild();
    if (m_moving) {
        m_moving = false;
        endMoveRows();
    }
    // Any row may now stand for another source number, so all of them are re-announced.
    RenumberFrom(0);
    emit sigShownRowsChanged(false);
}

void CVisibleRowsModel::OnSourceReset()
{
    // The begin half ran on modelAboutToBeReset, as connected in setSource.
    Rebuild();
    endResetModel();
    emit sigShownRowsChanged(false);
}
