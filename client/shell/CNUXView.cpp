/*
 * Builds one checkable button per kSettingsPages entry in an exclusive group and stores each by
 * its page number. A click asks the document to show screen 5 with that page. SetAccess enables
 * buttons by role and cooperation mode, and IsPageEnabled is what the document consults when
 * picking a first page.
 */
#include "shell/CNUXView.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/CNUXDoc.h"
#include "shell/Screens.h"
#include "widgets/Messages.h"

namespace client {

CNUXView::CNUXView(QWidget* parent) : QWidget(parent) {
    setObjectName("settingsList");
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const SettingsPageInfo& info : kSettingsPages) {
        auto* pageButton = new QPushButton(QString::fromUtf8(info.name), this);
        pageButton->setObjectName(QStringLiteral("settingsPage%1Button").arg(info.page));
        pageButton->setCheckable(true);
        group->addButton(pageButton, info.page);
        layout->addWidget(pageButton);
        // The slot is page − 1, so the pages must be numbered from 1 and fit the ten slots.
        m_buttons[static_cast<std::size_t>(info.page - 1)] = pageButton;
        const int page = info.page;
        connect(pageButton, &QPushButton::clicked, this, [this, page] {
            // The document arrives later through SetDocument; a click before that only shows an
            // error.
            if (m_document == nullptr) {
                showError("ドキュメントの取得に失敗しました。");
                return;
            }
            m_document->ChangeScreen(kSettingsScreen, page);
        });
    }
    layout->addStretch();
}

QPushButton* CNUXView::button(int page) const {
    // Pages outside 1 to kSettingsPageCount give null, for example page 0.
    return page >= 1 && page <= kSettingsPageCount ? m_buttons[static_cast<std::size_t>(page - 1)] : nullptr;
}

void CNUXView::SetAccess(bool administrator, bool quillonMode) {
    for (const SettingsPageInfo& info : kSettingsPages) {
        button(info.page)->setEnabled(pageAllowed(info.access, administrator, quillonMode));
    }
}

bool CNUXView::IsPageEnabled(int page) const {
    const QPushButton* pageButton = button(page);
    // isEnabledTo(this) ignores the list's own state, so a page counts as enabled even while
    // ChangeScreen has disabled the list on other screens.
    return pageButton != nullptr && pageButton->isEnabledTo(this);
}

void CNUXView::SelectPage(int page) {
    // The exclusive group unchecks the button chosen before.
    if (QPushButton* pageButton = button(page)) pageButton->setChecked(true);
}

}  // namespace client
