/*
 * Builds a page with a bold title, at 1.4 times the label font's point size, above a fixed note.
 * Both labels are centred horizontally.
 */
#include "widgets/ComingScreen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace client {

ComingScreen::ComingScreen(const QString& title, const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setObjectName("comingTitle");
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    heading->setFont(font);
    auto* note = new QLabel(QStringLiteral("この画面は準備中です。今後のバージョンで利用できるようになります。"), this);
    note->setObjectName("comingNote");
    // The stretches above and below keep both labels together in the vertical middle as the page
    // resizes.
    layout->addStretch();
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addStretch();
}

}  // namespace client
