#pragma once
// The document of the client: it switches the screens of the main window (ChangeScreen)
// and holds the plot matrix of the current plot instruction (drawing list, distribution
// list, original departments) for the plot instruction screen.

#include <QObject>
#include <QPointer>
#include <memory>

class GfxNode;

namespace client {

class CMainFrame;

class CNUXDoc : public QObject {
    Q_OBJECT
public:
    explicit CNUXDoc(QObject* parent = nullptr);
    ~CNUXDoc() override;

    void SetFrame(CMainFrame* frame);

    // Shows screen 1 to 5 in the main pane. Screen 5 shows the settings list column and
    // selects the page (0 keeps the page chosen before, the first usable one at first);
    // the other screens hide that column.
    void ChangeScreen(int screen, int page = 0);
    int screen() const { return m_screen; }
    int page() const { return m_page; }

    GfxNode& DrawingList() { return *m_drawingList; }
    GfxNode& DistributionList() { return *m_distributionList; }
    GfxNode& OriginalDepartment() { return *m_originalDepartment; }

Q_SIGNALS:
    void screenChanged(int screen, int page);

private:
    int FirstUsablePage_() const;

    QPointer<CMainFrame> m_frame;
    int m_screen = 0;
    int m_page = 0;
    std::unique_ptr<GfxNode> m_drawingList;
    std::unique_ptr<GfxNode> m_distributionList;
    std::unique_ptr<GfxNode> m_originalDepartment;
};

}  // namespace client
