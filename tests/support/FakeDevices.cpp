// The recording fakes of the start-up and termination tests.
#include "support/FakeDevices.h"

namespace TestSupport {

// Notes each device call in the test's shared event log before carrying it out, so its place among
// the other steps can be checked.
void ScriptedKeyboard::readKey() {
    log_.push_back("readKey");
    if (onReadKey) {
        onReadKey();
    }
}

void RecordingVideo::setVideoMode(std::uint8_t videoMode) {
    log_.push_back("mode " + std::to_string(videoMode));
    CountingVideo::setVideoMode(videoMode);
}

void RecordingVideo::teletype(std::uint8_t character, std::uint8_t attribute) {
    // Consecutive characters share one entry: "ab" logs a single "teletype", and another event in
    // between starts a new one.
    if (log_.empty() || log_.back() != "teletype") {
        log_.push_back("teletype");
    }
    teletypeBytes.push_back(static_cast<char>(character));
    teletypeAttributes.push_back(attribute);
    CountingVideo::teletype(character, attribute);
}

}  // namespace TestSupport
