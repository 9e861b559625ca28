// A line on the standard error for every frame the view swaps, when the
// environment asks for it (VELTRAKIN_FRAME_LOG=1): how the real-screen tests
// count the frames the program draws. Built into test builds only.
#pragma once

class QQuickWindow;

namespace veltrakin::engine {

void logFramesWhenAsked(QQuickWindow& window);

}  // namespace veltrakin::engine
