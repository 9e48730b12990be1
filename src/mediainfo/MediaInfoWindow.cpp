/*
 * Shows a media report as a two-column tree in which the top-level rows are categories and the
 * child rows exist only while their category is unfolded. Binding a provider builds the report,
 * clears the tree and adds bare category rows. The tree's expanded and collapsed signals then
 * create and delete the name/value rows, reading the same report each time. The section key stored
 * on a category row links it to the report. The constructor and closeEvent tell the registrar hook
 * about the window, with mRegistered keeping the two calls paired.
 */
#include "mediainfo/MediaInfoWindow.h"

#include "controls/ExportableListBox.h"
#include "document/MediaReference.h"
#include "media/MediaProvider.h"
#include "mediainfo/MediaInformation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// The item data role that holds a category's report key in column 0, such as "misc" behind the
// caption "Miscellaneous".
constexpr int kSectionRole = Qt::UserRole;

} // namespace

ProcessHook<MediaInfoWindow::Registrar>& MediaInfoWindow::windowRegistrar()
{
    static ProcessHook<Registrar> hook;
    return hook;
}

MediaInfoWindow::MediaInfoWindow(QWidget* parent) : FloatingWindow(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(UnboundTitle);
    resize(540, 320);

    mAttributeList = new ExportableListBox(this);
    mAttributeList->setColumnCount(2);
    mAttributeList->setHeaderHidden(true);
    mAttributeList->header()->setSectionResizeMode(QHeaderView::Stretch);
    mAttributeList->header()->setSectionsMovable(false);
    mAttributeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mAttributeList->setDragEnabled(false);
    mAttributeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mAttributeList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font = mAttributeList->font();
    font.setPointSize(12);
    mAttributeList->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mAttributeList);

    // Connected before there are any rows, so that the expansion made by updateMediaInfo itself
    // also passes through expandRow.
    connect(mAttributeList, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* row) { expandRow(row); });
    connect(mAttributeList, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* row) { collapseRow(row); });

    // mRegistered is set only when a registrar was there to hear of the opening, so closeEvent
    // does not announce the end of a window nobody was told about.
    if (const Registrar registrar = windowRegistrar().get()) {
        registrar(this, true);
        mRegistered = true;
    }
}

MediaInfoWindow::~MediaInfoWindow() = default;

MediaInfoWindow* MediaInfoWindow::getWindow(const std::shared_ptr<MediaProvider>& provider)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        auto* inspector = qobject_cast<MediaInfoWindow*>(windows.at(i));
        // The test for a bound provider keeps an unbound window from matching a null argument.
        if (inspector && inspector->getProvider() && inspector->getProvider() == provider)
            return inspector;
    }
    auto* inspector = new MediaInfoWindow;
    inspector->setProvider(provider);
    return inspector;
}

void MediaInfoWindow::setProvider(const std::shared_ptr<MediaProvider>& provider)
{
    mProvider = provider;
    // A null provider drops the old report too, which makes updateMediaInfo leave an empty list.
    mInformation = provider ? std::make_unique<MediaInformation>(*provider) : nullptr;
    updateMediaInfo();
}

void MediaInfoWindow::mediaProviderClosed(const std::shared_ptr<MediaProvider>& provider)
{
    (void)provider;
    // getWindow no longer finds this window after this, but categories still unfold because
    // expandRow reads only mInformation.
    mProvider.reset();
}

void MediaInfoWindow::updateMediaInfo()
{
    mAttributeList->clear();
    if (!mInformation)
        return;
    // mProvider needs no test here: setProvider, which calls this, makes a report only from a
    // non-null provider.
    const std::shared_ptr<MediaReference> media = mProvider->getMedia();
    setWindowTitle(QStringLiteral("About ") + (media ? MediaInformation::shownName(*media) : QString()));
    addAttributeCategory(QStringLiteral("General"), MediaInformation::General);
    addAttributeCategory(QStringLiteral("Features"), MediaInformation::Features);
    if (mInformation->hasSection(MediaInformation::Audio))
        addAttributeCategory(QStringLiteral("Audio"), MediaInformation::Audio);
    if (mInformation->hasSection(MediaInformation::Video))
        addAttributeCategory(QStringLiteral("Video"), MediaInformation::Video);
    if (mInformation->hasSection(MediaInformation::Misc))
        addAttributeCategory(QStringLiteral("Miscellaneous"), MediaInformation::Misc);
    // Row 0 is "General", added first above. Expanding it emits itemExpanded, and that fills in
    // its rows.
    mAttributeList->topLevelItem(0)->setExpanded(true);
}

void MediaInfoWindow::addAttributeCategory(const QString& caption, const QString& section)
{
    auto* row = new QTreeWidgetItem(mAttributeList);
    row->setText(0, caption);
    row->setData(0, kSectionRole, section);
    // A category starts without children, and by default the tree would draw no expand arrow for
    // it.
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    QFont bold = mAttributeList->font();
    bold.setBold(true);
    row->setFont(0, bold);
}

void MediaInfoWindow::addAttributePair(QTreeWidgetItem* category, const QString& name, const QString& value)
{
    auto* row = new QTreeWidgetItem(category);
    row->setText(0, name + u':');
    row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = mAttributeList->font();
    bold.setBold(true);
    row->setFont(0, bold);
    row->setForeground(0, NameColor);
    row->setText(1, value);
}

void MediaInfoWindow::expandRow(QTreeWidgetItem* row)
{
    // Attribute rows have a parent and are passed over. The child count test keeps a filled
    // category from getting its rows twice.
    if (!mInformation || row->parent() != nullptr || row->childCount() > 0)
        return;
    const QString section = row->data(0, kSectionRole).toString();
    if (!mInformation->hasSection(section))
        return;
    for (const MediaInformation::Row& pair : mInformation->getSection(section))
        addAttributePair(row, pair.first, pair.second);
}

void MediaInfoWindow::collapseRow(QTreeWidgetItem* row)
{
    // takeChildren hands ownership to the caller, so the detached rows must be deleted here. The
    // next expansion makes them again from the report.
    qDeleteAll(row->takeChildren());
}

void MediaInfoWindow::closeEvent(QCloseEvent* event)
{
    // The flag is cleared before the call so that a second close event reports nothing. The hook
    // is read afresh, as it may have changed since the window opened.
    if (mRegistered) {
        mRegistered = false;
        if (const Registrar registrar = windowRegistrar().get())
            registrar(this, false);
    }
    FloatingWindow::closeEvent(event);
}
