/*
 * Builds the Initial View panel: tagged combo boxes for the navigation pane and page layout, an
 * editable magnification list and a first page field, all bound to option keys. Magnification is
 * stored as the chosen item's index and the zoom percentage under its own key, so a typed zoom is
 * kept as kTypedMagnification plus its percentage.
 */
#include "options/ui/InitialViewPage.h"

#include "finishing/OptionValues.h"
#include "options/ui/NumberFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace folivo {

InitialViewPage::InitialViewPage(QWidget* parent) : OptionsPage(parent)
{
    setObjectName(QStringLiteral("initialView"));
    auto* form = new QFormLayout(this);
    auto* navigation = new QComboBox(this);
    addTagged(navigation, {{0, "NavigationPageOnly"},
                           {1, "NavigationBookmarks"},
                           {2, "NavigationPages"},
                           {3, "NavigationAttachments"},
                           {4, "NavigationLayers"},
                           {5, "NavigationFullScreen"}});
    form->addRow(fieldLabel("NavigationTabLabel", navigation, this), navigation);
    auto* layout = new QComboBox(this);
    addTagged(layout, {{0, "LayoutDefault"},
                       {1, "LayoutSinglePage"},
                       {2, "LayoutOneColumn"},
                       {3, "LayoutTwoPagesOddLeft"},
                       {4, "LayoutTwoColumnsOddLeft"},
                       {5, "LayoutTwoPagesOddRight"},
                       {6, "LayoutTwoColumnsOddRight"}});
    form->addRow(fieldLabel("PageLayoutLabel", layout, this), layout);
    m_scale = new ScaleComboBox(this);
    // The six named magnifications come first, then the listed percentages, so indices 0 to 5 are
    // named ones and each index from 6 a listed percentage.
    for (const char* fixed :
         {"MagnificationDefault", "MagnificationActualSize", "MagnificationFitPage",
          "MagnificationFitWidth", "MagnificationFitHeight", "MagnificationFitVisible"})
        m_scale->addItem(qtTrId(fixed));
    for (int percent : kListedZoomPercents)
        m_scale->addItem(QStringLiteral("%1%").arg(percent));
    form->addRow(fieldLabel("MagnificationLabel", m_scale, this), m_scale);
    auto* openPage = new PageCountNumberField(this);
    // The field opens at page 1 until a record says otherwise.
    openPage->setText(QStringLiteral("1"));
    form->addRow(fieldLabel("OpenPageLabel", openPage, this), openPage);

    m_bindings.bindTag(keys::InitialView, navigation);
    m_bindings.bindTag(keys::PageLayout, layout);
    m_bindings.bind(
        keys::Magnification, m_scale, [this] { return QVariant(magnification()); },
        [this](const QVariant& value) {
            const int item = value.toInt();
            // Any index outside the list, as a typed magnification is, leaves no item chosen,
            // which the zoom setter below checks.
            m_scale->setCurrentIndex(item >= 0 && item < m_scale->count() ? item : -1);
        });
    // The percentage of a typed zoom or a listed one; loaded after the magnification, which
    // leaves no item chosen for a typed zoom.
    m_bindings.bind(
        keys::Zoom, m_scale->lineEdit(), m_scale,
        [this] {
            const int item = magnification();
            // carriesZoom decides which magnifications store a percentage; for the others the zoom
            // is saved as a null QVariant.
            return carriesZoom(item) ? QVariant(m_scale->value()) : QVariant();
        },
        [this](const QVariant& value) {
            // A listed item already shows its own text; only a typed zoom needs its percentage
            // written back, e.g. 137 becomes "137%".
            if (m_scale->currentIndex() < 0)
                m_scale->setEditText(QStringLiteral("%1%").arg(value.toInt()));
        });
    m_bindings.bindNumber(keys::InitialPage, openPage);
}

QString InitialViewPage::title() const
{
    return qtTrId("InitialViewGroupTitle");
}

int InitialViewPage::magnification() const
{
    // Typed when nothing is chosen or the edit text no longer matches the chosen item: picking
    // "150%" then typing "155%" keeps the index of 150% but counts as typed.
    const bool typed = m_scale->currentIndex() < 0 ||
                       m_scale->currentText() != m_scale->itemText(m_scale->currentIndex());
    return typed ? kTypedMagnification : m_scale->currentIndex();
}

} // namespace folivo
