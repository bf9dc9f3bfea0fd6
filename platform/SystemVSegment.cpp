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
    const pid_t creator = record.shm_cpid;
    if (creator <= 0)
        return SegmentCreator::Unknown;
    if (::kill(creator, 0) == 0 || errno == EPERM)
        return SegmentCreator::Running;
    return errno == ESRCH ? SegmentCreator::Ended : SegmentCreator::Unknown;
}

} // namespace Platform
