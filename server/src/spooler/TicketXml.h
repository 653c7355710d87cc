#pragma once
// The job ticket a hot-folder device finds beside each drawing: a small XML document
// (Shift_JIS, as the system writes its documents) named like the drawing with ".xml".
//
//   <TarnwickJob version="1">
//     <Job Number="K0001" Detail="12" Header="3" Entry="1" PlotKind="K" User="..." UserGroup="..."/>
//     <Department Name="設計部"/>
//     <Printer Name="PLOTTER-A" Model="DemoPlot 36"/>
//     <Drawing File="K0001-12.tif" PlanID="A-1001.tif" DrawingNo="" Size="A1" Direction="1"
//              WidthMm="594" HeightMm="841"/>
//     <Output Copies="2" Size="A2" Fit="1" ScalePercent="0" Rotate="LEFT" MarginLeft="0"
//             MarginRight="0" OffsetX="0" OffsetY="0"/>
//     <Finishing Group="STAPLE" Id="101"/> ...
//     <Stamp Layout="STAMP1"/>             when the drawing's size and direction have one
//     <CoverSheet Layout="SOUHU1"/>        when the drawing is the department's cover sheet
//   </TarnwickJob>
//
// Stamps and cover sheets are named, not drawn: the device (or its RIP) renders them.

#include <string>

#include "spooler/JobTicket.h"

namespace tarnwickd::spooler {

// The document's bytes; drawingFile is the drawing's name in the hot folder.
std::string ticketDocument(const JobTicket& ticket, const std::string& drawingFile);

}  // namespace tarnwickd::spooler
