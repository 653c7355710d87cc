#pragma once
// The checks an override of a distribution list cell must pass before it changes the
// cell. Each checks every attribute of its element: a forbidden character raises, any
// other fault is written at level 2 and makes the whole element's override fail
// (the master data's setting stays).
//   BasicInformation  Copies 0-999, Margin, XOffset, YOffset 0-50 (integers)
//   StampInformation  IsUse 0/1; Stamp: Size A0-A4, Portrait, Landscape
//   PaperSize         Equal, Fixed, Percent, TurnChange with Size A0-A4/不定形,
//                     Turn LEFT/RIGHT/NONE, Fixed NewSize A0-A4, Percent Value 20-300
//   PrinterFunction   PrinterNo 1/2; Function: Type (eight names), Check 0/1, digit ids
//   PrinterFunction2  PrinterNo 1/2; Function: Type (three names), Size A0-A4, digit ids

#include "dav/GfxNode.h"

namespace plotmodel {

class PlotFileReport;

bool CheckBasicInformationOverride(const GfxNode& element, const PlotFileReport& report);
bool CheckStampInformationOverride(const GfxNode& element, const PlotFileReport& report);
bool CheckPaperSizeOverride(const GfxNode& element, const PlotFileReport& report);
bool CheckPrinterFunctionOverride(const GfxNode& element, const PlotFileReport& report);
bool CheckPrinterFunction2Override(const GfxNode& element, const PlotFileReport& report);

}  // namespace plotmodel
