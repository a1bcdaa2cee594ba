/*
 * Runs the numbered parts of one job on a fixed set of threads, with the caller working alongside
 * them. Run publishes the job under m_Mutex and raises a generation number; woken workers claim
 * part numbers one by one under that mutex, run the body unlocked and report through Finish, whose
 * last call wakes the caller. A thread-local flag and a try-lock on m_RunMutex send nested or
 * concurrent runs to a plain loop on the caller.
 */
#include "ThreadPool.h"

namespace {

thread_local bool t_bInsideRun = false;

// Marks the calling thread as inside a Run for the lifetime of the guard.
class CInsideRun {
public:
    CInsideRun() : m_bWas(t_bInsideRun) { t_bInsideRun = true; }
    ~CInsideRun() { t_bInsideRun = m_bWas; }

private:
    // The former value is restored rather than false, so a RunInline nested in a part leaves the
    // flag set for the outer run.
    bool m_bWas;
};

} // namespace

CThreadPool::CThreadPool(unsigned threads) : m_nThreads(threads == 0 ? 1 : threads) {
    m_Workers.reserve(m_nThreads - 1);
    for (unsigned k = 1; k < m_nThreads; ++k)
        m_Workers.emplace_back([this] { WorkerLoop(); });
}

CThreadPool::~CThreadPool() {
    {
        // Set under the mutex, so a worker that has just tested its wait condition cannot miss the
        // notification.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStop = true;
    }
    m_WorkCv.notify_all();
    for (std::thread& worker : m_Workers)
        worker.join();
}

bool CThreadPool::InsideRun() {
    return t_bInsideRun;
}

void CThreadPool::RunInline(unsigned parts, const std::function<void(unsigned)>& body) {
    CInsideRun inside;
    for (unsigned part = 0; part < parts; ++part)
        body(part);
}

bool CThreadPool::ClaimLocked(unsigned& part) {
    if (!m_pBody || m_nNext >= m_nParts)
        return false;
    part = m_nNext++;
    return true;
}

void CThreadPool::Finish(std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (error && !m_Error)
        m_Error = error;
    if (--m_nPending == 0)
        m_DoneCv.notify_all();
}

void CThreadPool::Run(unsigned parts, const std::function<void(unsigned)>& body) {
    if (parts == 0)
        return;
    if (parts == 1 || m_Workers.empty() || t_bInsideRun) {
        RunInline(parts, body);
        return;
    }
    std::unique_lock<std::mutex> running(m_RunMutex, std::try_to_lock);
    if (!running.owns_lock()) {
        RunInline(parts, body);
        return;
    }
    CInsideRun inside;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_pBody = &body;
        m_nParts = parts;
        m_nNext = 1; // part 0 is the caller's
        // Counts the caller's part too, so it reaches 0 only when every part has finished,
        // whichever thread ran it.
        m_nPending = parts;
        m_Error = nullptr;
        ++m_nGeneration;
    }
    if (parts - 1 >= m_Workers.size())
        m_WorkCv.notify_all();
    else
        for (unsigned k = 1; k < parts; ++k)
            m_WorkCv.notify_one();

    unsigned part = 0;
    for (;;) {
        std::exception_ptr error;
        try {
            body(part);
        } catch (...) {
            error = std::current_exception();
        }
        Finish(error);
        // Finish takes m_Mutex itself, so this lock must come after it.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!ClaimLocked(part))
            break;
    }
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The body is borrowed by pointer, so Run must not return, even after an exception, while a
    // worker may still be calling it.
    m_DoneCv.wait(lock, [this] { return m_nPending == 0; });
    m_pBody = nullptr;
    std::exception_ptr error = m_Error;
    m_Error = nullptr;
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}

void CThreadPool::WorkerLoop() {
    t_bInsideRun = true;
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_WorkCv.wait(lock, [&] { return m_bStop || (m_nGeneration != seen && m_pBody); });
        if (m_bStop)
            return;
        seen = m_nGeneration;
        unsigned part;
        while (ClaimLocked(part)) {
            // Read again for each claim: between Finish and relocking, a new Run may have
            // published its job, and this loop then claims parts of that one.
            const std::function<void(unsigned)>* body = m_pBody;
            lock.unlock();
            std::exception_ptr error;
            try {
                (*body)(part);
            } catch (...) {
                error = std::current_exception();
            }
            Finish(error);
            lock.lock();
        }
    }
}

CThreadPool& SharedThreadPool() {
    static CThreadPool pool(std::thread::hardware_concurrency());
    return pool;
}
