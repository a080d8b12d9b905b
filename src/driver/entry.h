#pragma once
// The demo's whole life in one thread, written once against the port contract
// (platform/port.h) so that every port runs the same sequence: the full-screen question,
// timer, log, video window, pictures, frame memory, audio and module, precalculations,
// then the frame loop until quit or past order 20.
//
// A port's own entry point (main, WinMain) calls runDemo with its instance handle (null
// where there is none) and returns its result as the process's exit code.
int runDemo(void* instanceHandle);
