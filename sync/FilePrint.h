#pragma once
// What tells a file's content apart, so that a backend writes a calendar file only as it read it:
// a change made meanwhile (by hand, by a program that does not wait) makes the run start again.
#include <string>

namespace synccore {

// The file's size and a hash of its bytes, read in pieces; empty when it cannot be read.
std::string FilePrint(const std::string& name);

}  // namespace synccore
