#pragma once
// What every fuzz target shares: a Qt application (the SQL driver is a plugin) and a folder of its own where
// each input is written under the name a reader expects.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// Starts the application once; the first call of every target's entry.
void start();
// Writes the input to a file of that suffix in the target's folder and answers its path.
QString writeInput(const uint8_t* data, size_t size, const QString& suffix);

} // namespace FuzzSupport
