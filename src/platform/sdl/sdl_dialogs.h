#pragma once
// What became of the start-up question when its box could not be shown (empty when it
// was shown). The question comes before the log exists, so the video window logs it.
#include <string>

const std::string& questionProblem();
