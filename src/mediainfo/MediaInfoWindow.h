#pragma once

#include "controls/FloatingWindow.h"
#include "system/ProcessHook.h"

#include <QString>

#include <functional>
#include <memory>

class ExportableListBox;
class MediaInformation;
class MediaProvider;
class QTreeWidgetItem;

// The media inspector: the properties of one media provider as an outline of bold categories
// ("General", "Features", and "Audio", "Video", "Miscellaneous" where the medium has them) that
// unfold into rows of a grey attribute name with ":" and its value. The rows come from one report
// (MediaInformation) taken when the window is bound to its provider; the window never refreshes
// it. There is at most one inspector per provider object (getWindow), and the window keeps its
// provider alive, so it stays usable after the transcript window that played the medium closed.
// The rows copy as tab-separated text (ExportableListBox).
class MediaInfoWindow : public FloatingWindow
{
    Q_OBJECT

public:
    static inline const QString UnboundTitle = QStringLiteral("Media: Info");

    // The application's window registry (its Window menu): told when an inspector opens (true)
    // and when it closes (false). Nothing is told without one.
    using Registrar = std::function<void(QWidget* window, bool opened)>;
    static ProcessHook<Registrar>& windowRegistrar();

    // A hidden, unbound window, deleted when it closes.
    explicit MediaInfoWindow(QWidget* parent = nullptr);
    ~MediaInfoWindow() override;

    // The open inspector bound to that very provider object (the newest first), else a new,
    // hidden one bound to it. Never null for a provider; the caller shows it.
    static MediaInfoWindow* getWindow(const std::shared_ptr<MediaProvider>& provider);

    const std::shared_ptr<MediaProvider>& getProvider() const { return mProvider; }
    // Binds the window, takes a new report from the provider and rebuilds the list.
    void setProvider(const std::shared_ptr<MediaProvider>& provider);
    // Forgets the provider; the report, rows and title stay.
    void mediaProviderClosed(const std::shared_ptr<MediaProvider>& provider);

    ExportableListBox* attributeList() const { return mAttributeList; }
    const MediaInformation* information() const { return mInformation.get(); }

    // The grey of the attribute names.
    static inline const QColor NameColor = QColor(0x99, 0x99, 0x99);

protected:
    void closeEvent(QCloseEvent* event) override;
    // An inspector is made anew for each provider: a close ends it.
    bool quitting() const override { return true; }

private:
    void updateMediaInfo();
    void addAttributeCategory(const QString& caption, const QString& section);
    void addAttributePair(QTreeWidgetItem* category, const QString& name, const QString& value);
    void expandRow(QTreeWidgetItem* row);
    void collapseRow(QTreeWidgetItem* row);

    std::shared_ptr<MediaProvider> mProvider;
    std::unique_ptr<MediaInformation> mInformation;
    ExportableListBox* mAttributeList = nullptr;
    bool mRegistered = false;
};
