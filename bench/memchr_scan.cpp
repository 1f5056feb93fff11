// The floor for a whole-process scan of a page: read the file, count its "<" and ">" with
// memchr, print the two counts. Nothing is parsed.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static long Count(const char* p, const char* end, char c)
{
    long n = 0;
    while ((p = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p))))) {
        ++n;
        ++p;
    }
    return n;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: memchr_scan FILE\n");
        return 2;
    }
    int fd = ::open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    // Not zeroed first: the buffer is only ever read where the file was read into it.
    const size_t size = static_cast<size_t>(st.st_size);
    char* buf = static_cast<char*>(std::malloc(size ? size : 1));
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, buf + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    const char* end = buf + got;
    std::printf("< %ld\n> %ld\n", Count(buf, end, '<'), Count(buf, end, '>'));
    std::free(buf);
    return 0;
}
