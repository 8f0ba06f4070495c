#pragma once
// Uploads written in groups: every upload queued while the last group was being written goes in the
// next one. A caller either waits, and is woken alone once its own group is written (the others keep
// sleeping), or hands in what to do then and goes on (an event loop's thread must not sleep).
// Both stores pay a fixed cost a write, SQLite a sync and Redis a request to its one thread, which a group
// pays once. `write` runs on a writer thread with the group in arrival order and answers each upload in
// place; with several writers, the next group is on its way while one is being written.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

template <typename Upload>
class UploadGroups {
public:
    using Write = std::function<void(const std::vector<Upload*>& group)>;

    // Null when a writer thread cannot be started; `error` says why.
    static std::unique_ptr<UploadGroups> start(int writers, std::size_t mostAGroup, Write write,
                                               std::string& error) {
        std::unique_ptr<UploadGroups> groups(new UploadGroups(mostAGroup, std::move(write)));
        try {
            for (int i = 0; i < writers; ++i)
                groups->m_writers.emplace_back([raw = groups.get()] { raw->writeQueued(); });
        } catch (const std::system_error& failure) {
            error = failure.what();
            return nullptr;
        }
        return groups;
    }

    // Writes what is still queued (nobody is left waiting for an answer that never comes), then stops.
    ~UploadGroups() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_queued.notify_all();
        for (std::thread& writer : m_writers) writer.join();
    }

    UploadGroups(const UploadGroups&) = delete;
    UploadGroups& operator=(const UploadGroups&) = delete;

    // Queues the upload and returns once a writer has written its group.
    void submit(Upload& upload) {
        bool done = false;
        std::condition_variable written;
        // Under the lock: once the caller sees `done` it returns and takes `written` with it.
        submitLater(upload, [this, &done, &written] {
            std::lock_guard<std::mutex> lock(m_mutex);
            done = true;
            written.notify_one();
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        written.wait(lock, [&done] { return done; });
    }

    // Queues the upload and returns at once; `written` is called on the writer's thread once its group is
    // written. The upload must live until then.
    void submitLater(Upload& upload, std::function<void()> written) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({&upload, std::move(written)});
        m_queued.notify_one();
    }

private:
    struct Queued {
        Upload* upload;
        std::function<void()> written;
    };

    UploadGroups(std::size_t mostAGroup, Write write) : m_mostAGroup(mostAGroup), m_write(std::move(write)) {}

    void writeQueued() {
        std::vector<Queued> taken;
        std::vector<Upload*> group;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_queued.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty()) return;
            const std::size_t count = m_queue.size() < m_mostAGroup ? m_queue.size() : m_mostAGroup;
            taken.assign(std::make_move_iterator(m_queue.begin()),
                         std::make_move_iterator(m_queue.begin() + static_cast<std::ptrdiff_t>(count)));
            m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(count));
            lock.unlock();
            group.clear();
            for (const Queued& queued : taken) group.push_back(queued.upload);
            m_write(group);
            for (Queued& queued : taken) queued.written();
            taken.clear();
            lock.lock();
        }
    }

    const std::size_t m_mostAGroup;
    const Write m_write;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::vector<Queued> m_queue;
    bool m_closing = false;
    std::vector<std::thread> m_writers;
};
