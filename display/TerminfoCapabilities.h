// The renderer's capabilities made from a terminal's terminfo description: every cursor address
// and colour sequence formatted once, so that a flush only copies bytes.
#pragma once

#include "display/ScreenRender.h"
#include "display/TerminalColours.h"
#include "display/TerminalInfo.h"

namespace Platform {

// Fills `capabilities` for the terminal `info` describes, its colours at `depth` and its glyphs
// as `glyphs` says. Filled in place: the record is too large for the stack of a small thread.
// Throws std::bad_alloc when memory runs out.
void makeCapabilities(ScreenRender::Capabilities& capabilities, const TerminalInfo& info,
                      TerminalColours::Depth depth, ScreenRender::Glyphs glyphs);

}  // namespace Platform
