/*
 * Keeps log entries in a deque and shows them as a table of display text. New entries go in at the
 * end and surplus ones leave at the front, so row numbers shift once the limit is reached. Each
 * change to the deque sits between the matching begin and end calls, which attached views rely on.
 */
#include "core/StatusLogModel.h"

StatusLogModel::StatusLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatusLogModel::log(const QDateTime& date, const QString& level, const QString& category,
                         const QString& message)
{
    const int end = static_cast<int>(mRows.size());
    beginInsertRows(QModelIndex(), end, end);
    mRows.push_back(Row{date.time().toString(QStringLiteral("HH:mm:ss")), level,
                        QStringLiteral("[%1] %2").arg(category, message)});
    endInsertRows();
    // The append has already happened, so at the limit there are briefly 1001 rows; extra is then
    // 1 and only row 0 goes.
    if (mRows.size() > static_cast<size_t>(MaxRows)) {
        const int extra = static_cast<int>(mRows.size()) - MaxRows;
        beginRemoveRows(QModelIndex(), 0, extra - 1);
        mRows.erase(mRows.begin(), mRows.begin() + extra);
        endRemoveRows();
    }
}

void StatusLogModel::clear()
{
    beginResetModel();
    mRows.clear();
    endResetModel();
}

int StatusLogModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int StatusLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatusLogModel::data(const QModelIndex& index, int role) const
{
    // This check must come before row(), whose at() throws for a row out of range. A column out of
    // range falls to the default case below.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    const Row& r = row(index.row());
    switch (index.column()) {
    case TimeColumn:
        return r.time;
    case LevelColumn:
        return r.level;
    case MessageColumn:
        return r.message;
    default:
        return {};
    }
}

QVariant StatusLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case LevelColumn:
        return tr("Level");
    case MessageColumn:
        return tr("Message");
    default:
        return {};
    }
}
