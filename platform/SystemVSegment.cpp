#include "platform/SystemVSegment.h"

#include <QFile>

#include <cerrno>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace Platform {

SegmentCreator systemVSegmentCreator(const QString& nativeKey)
{
    if (nativeKey.isEmpty())
        return SegmentCreator::NoSegment;
    const key_t key = ::ftok(QFile::encodeName(nativeKey).constData(), 'Q');
    if (key == -1)
        return errno == ENOENT ? SegmentCreator::NoSegment : SegmentCreator::Unknown;
    const int id = ::shmget(key, 0, 0);
    if (id == -1)
        return errno == ENOENT ? SegmentCreator::NoSegment : SegmentCreator::Unknown;
    shmid_ds record{};
    if (::shmctl(id, IPC_STAT, &record) == -1)
        return errno == EINVAL || errno == EIDRM ? SegmentCreator::NoSegment : SegmentCreator::Unknown;
    // The first instance stays attached from its create to its end, so a
    // segment that was attached once and has nobody now was left, whatever
    // process has its maker's id by now. One never attached yet is between
    // its maker's create and attach.
    if (record.shm_nattch == 0 && record.shm_atime != 0)
        return SegmentCreator::Ended;
    // The maker's id is 0 when it ran in a process id namespace this one
    // cannot see, and may belong to another process by now; only "no such
    // process" tells for sure.
    const pid_t creator = record.shm_cpid;
    if (creator <= 0)
        return SegmentCreator::Unknown;
    if (::kill(creator, 0) == 0 || errno == EPERM)
        return SegmentCreator::Running;
    return errno == ESRCH ? SegmentCreator::Ended : SegmentCreator::Unknown;
}

} // namespace Platform
