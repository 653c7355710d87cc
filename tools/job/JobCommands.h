#pragma once
// The three commands of tarnwick-job, each signing in for itself. They write their
// result to standard output and throw GfxExceptionBase (the system's message) or
// std::exception when they cannot do what was asked.

#include <ostream>

#include "JobOptions.h"

void RunReceipt(const JobOptions& options, std::ostream& out);
void RunHistory(const JobOptions& options, std::ostream& out);
void RunShow(const JobOptions& options, std::ostream& out);
