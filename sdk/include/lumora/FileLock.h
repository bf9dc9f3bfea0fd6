#pragma once

namespace lumora {

// An open-file-description lock on a whole file. Its owner holds it for as
// long as that open file lives (every descriptor of it, in any process);
// others ask for it to know whether an owner still holds the file. It goes
// with the owner's end however that comes.
class FileLock {
public:
    enum class Holder { None, Held, Unknown };

    // Takes the lock on the file open at fd (open for writing). Returns 0 or
    // the errno value: ENOLCK on file systems that refuse these locks.
    static int hold(int fd);

    // Whether an open file other than fd's holds the lock of the file open at
    // fd (open for reading): Unknown where the file system refuses the lock.
    static Holder holderOf(int fd);
};

} // namespace lumora
