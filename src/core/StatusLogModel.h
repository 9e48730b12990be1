#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

#include <deque>

// The status window's message list: one row per log entry with the time of day ("HH:mm:ss"), the
// level name and "[category] message", keeping only the newest 1000 rows. It exists from the
// start of start-up, whether or not the window is shown.
class StatusLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int MaxRows = 1000;
    enum Column { TimeColumn = 0, LevelColumn = 1, MessageColumn = 2, ColumnCount = 3 };

    struct Row
    {
        QString time;
        QString level;
        QString message;
    };

    explicit StatusLogModel(QObject* parent = nullptr);

    void log(const QDateTime& date, const QString& level, const QString& category, const QString& message);

    const Row& row(int index) const { return mRows.at(static_cast<size_t>(index)); }
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::deque<Row> mRows;
};
