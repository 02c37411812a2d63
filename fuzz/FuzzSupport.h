#pragma once

// Shared pieces of the fuzz targets: a silent prompter, a scratch folder for the file readers,
// and a property check that stops the run with the input that broke it.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kemrul::fuzz {

// Once per process: a quiet prompter (the conversions report malformed input through it), and
// KEMRUL_HOME pointing at a scratch folder with its definitions folder.
void setUp();

// Messages shown since setUp().
int messagesShown();

// The bytes as a file in the scratch folder; returns its path. Same path every call.
QString inputFile(const std::uint8_t *data, std::size_t size, const char *name = "input");

// The bytes as text (UTF-8, as the readers take files) and as lines split at LF.
QString text(const std::uint8_t *data, std::size_t size);
QStringList lines(const std::uint8_t *data, std::size_t size);

// No unpaired surrogate: the text survives a write and read back as UTF-8.
bool wholeCharacters(const QString &text);

[[noreturn]] void fail(const char *what, const char *file, int line);

} // namespace kemrul::fuzz

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::kemrul::fuzz::fail(#cond, __FILE__, __LINE__);                                       \
    } while (0)
