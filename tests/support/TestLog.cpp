/*
 * Reads the debug reporter's stored messages by index through DebugGetNumMessages and
 * DebugGetMessageText, and reads and writes whole files for the tests. LogHas rests on LogCount,
 * and ErrorLine only builds text to compare with what StoredLines or LastStored return.
 */
#include "tests/support/TestLog.h"
#include "engine/core/EngDebug.h"

#include <fstream>
#include <sstream>

std::vector<std::string> StoredLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < DebugGetNumMessages(); i++)
        lines.push_back(DebugGetMessageText(i));
    return lines;
}

std::string LastStored()
{
    int count = DebugGetNumMessages();
    // With no messages no index is asked for, and a null text gives an empty string just as an
    // empty store does.
    const char *text = count > 0 ? DebugGetMessageText(count - 1) : nullptr;
    return text ? text : "";
}

int LogCount(const std::string &text)
{
    int count = 0;
    for (int i = 0; i < DebugGetNumMessages(); i++) {
        const char *line = DebugGetMessageText(i);
        // A null line matches nothing; the bool adds 0 or 1, so a message holding the text twice
        // still counts once.
        count += line && std::string(line).find(text) != std::string::npos;
    }
    return count;
}

bool LogHas(const std::string &text)
{
    return LogCount(text) > 0;
}

std::string ErrorLine(const char *where, const std::string &message)
{
    return std::string(" <ERROR>  ( ") + where + " )    " + message;
}

std::string ReadWhole(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    // A file that cannot be opened gives nothing to copy, so the result is an empty string.
    content << in.rdbuf();
    return content.str();
}

std::map<std::string, std::string> FilesBelow(const std::filesystem::path &folder)
{
    std::map<std::string, std::string> files;
    // Keys are full path strings, so files come back ordered by path; a folder that does not exist
    // makes the iterator throw.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadWhole(entry.path());
    return files;
}

std::vector<std::string> ReadLines(const std::filesystem::path &path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

void WriteWhole(const std::filesystem::path &path, const std::string &bytes)
{
    // trunc drops the old content first, so a shorter write leaves no tail of the old file behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
