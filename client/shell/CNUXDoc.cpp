/*
 * Keeps the current screen and settings page, plus three plot-matrix lists that start empty.
 * ChangeScreen shows or hides the frame's settings list, chooses and remembers the page, has the
 * main pane show the screen, and emits screenChanged for listeners.
 */
#include "shell/CNUXDoc.h"

#include "dav/GfxNode.h"
#include "shell/CMainFrame.h"
#include "shell/CNUXView.h"
#include "shell/CResultView.h"
#include "shell/Screens.h"
#include "widgets/Messages.h"

namespace client {

namespace {

// Each list starts as an element whose counter attribute is "0", for example DrawingList with
// MaxSerialNo="0".
std::unique_ptr<GfxNode> emptyList(const char* name, const char* counter) {
    auto list = std::make_unique<GfxNode>(GfxNode::kElement, name);
    list->setAttr(counter, "0");
    return list;
}

}  // namespace

CNUXDoc::CNUXDoc(QObject* parent)
    : QObject(parent),
      m_drawingList(emptyList("DrawingList", "MaxSerialNo")),
      m_distributionList(emptyList("DistributionList", "MaxDeptNo")),
      m_originalDepartment(emptyList("OriginalDepartment", "MaxDeptNo")) {}

CNUXDoc::~CNUXDoc() = default;

// m_frame is a QPointer, so it reads null once the frame is destroyed, and ChangeScreen then shows
// an error instead of using it.
void CNUXDoc::SetFrame(CMainFrame* frame) { m_frame = frame; }

// Takes the first page in kSettingsPages order that the list enables; with no frame or list, the
// first listed page wins, and when none is enabled the client environment page is used.
int CNUXDoc::FirstUsablePage_() const {
    const CNUXView* list = m_frame ? m_frame->settingsList() : nullptr;
    for (const SettingsPageInfo& info : kSettingsPages) {
        if (list == nullptr || list->IsPageEnabled(info.page)) return info.page;
    }
    return kClientEnvPage;
}

void CNUXDoc::ChangeScreen(int screen, int page) {
    CMainFrame* frame = m_frame;
    if (frame == nullptr) {
        showError("メインフレームの取得に失敗しました。");
        return;
    }
    CResultView* pane = frame->mainPane();
    if (pane == nullptr) {
        showError("NUXViewの取得に失敗しました。");
        return;
    }
    const bool settings = screen == kSettingsScreen;
    CNUXView* list = frame->settingsList();
    list->setVisible(settings);
    list->setEnabled(settings);
    if (settings) {
        // The first visit with page 0 takes the first usable page; a later visit with 0 returns to
        // the remembered page; an explicit page replaces the remembered one.
        if (page == 0) page = m_page != 0 ? m_page : FirstUsablePage_();
        m_page = page;
        pane->setFocus(Qt::OtherFocusReason);
    }
    // Other screens leave m_page alone, so the settings page survives leaving screen 5, and the
    // signal reports page 0 for them.
    m_screen = screen;
    pane->ShowScreen(screen, m_page);
    Q_EMIT screenChanged(m_screen, settings ? m_page : 0);
}

}  // namespace client
