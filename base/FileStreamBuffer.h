#pragma once
#include <cstdio>
#include <streambuf>

namespace io {

// Stream buffer without a buffer area that hands every character to a C
// stream with fputc, so that C++ output interleaves exactly with stdio
// output on the same stream. The destructor flushes the C stream.
class FileStreamBuffer : public std::streambuf
{
public:
    // file must stay open for the lifetime of the buffer.
    explicit FileStreamBuffer(FILE* file) : file(file) { }
    ~FileStreamBuffer() override;

    FileStreamBuffer(const FileStreamBuffer&) = delete;
    FileStreamBuffer& operator=(const FileStreamBuffer&) = delete;

protected:
    // Writes one character; returns it, or EOF when fputc fails.
    int_type overflow(int_type character) override;

private:
    FILE* file;
};

} // namespace io
