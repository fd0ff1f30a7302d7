// The walk of a tree: a folder and every folder below it, depth first, a folder at a time,
// only the folders from the root to where the walk is held, and a bounded number of folders
// ahead of it opened and listed, by other threads where it is given them.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tlvfile/file_read.hpp"
#include "tlvfile/folder_places.hpp"
#include "tlvfile/target.hpp"

namespace tlv {

// A folder of a tree, reached or to be reached: opened from the one above, listed and made
// into its targets once, by whichever thread comes to it first; the rest is the walk's own.
class TreeFolder {
public:
    // The folder of that name in `above`, which is opened.
    TreeFolder(std::shared_ptr<const TreeFolder> above, const std::string& name, RouteIdentities identities);
    // The root, already opened and listed, as reached by `route`.
    TreeFolder(std::filesystem::path folder, const Place& place, Route route);

    // Opens and lists the folder and makes its targets unless another thread has taken it,
    // with `read_files` its files read too, each so: true when this one did.
    bool open_unless_taken(const FileReading* read_files = nullptr);
    bool opened() const { return state_.load(std::memory_order_seq_cst) == State::opened; }

    std::filesystem::path folder;      // as messages name it
    std::optional<Place> place;        // opened and listed; its fault when it could not be
    Route route;                       // how it was reached
    std::vector<std::string> folders;  // the folders in it, in the order of their names
    std::vector<Target> targets;       // what it gives the walk
    bool any = false;                  // it has something under the configuration name
    std::vector<FileRead> reads;       // of the files among its targets, in their order, when read
    std::exception_ptr failure;        // what else the opening raised, raised again by the walk

    // The walk's own, once opened: the folders in it from `next` on are still to be made, those
    // in `below` from `walked` on are made (handed on, or opened), in order, and not yet walked.
    std::size_t next = 0;
    std::vector<std::shared_ptr<TreeFolder>> below;
    std::size_t walked = 0;

    // Once walked: what it holds let go of, the folder itself left, so that the thread that
    // made most of what it holds may let go of that, and the walk, which made the folder, of
    // the folder.
    void let_go_of_contents();

private:
    enum class State { waiting, taken, opened };
    // Not held: the walk holds it while this one may be walked, and a walk ended early lets
    // both go.
    std::weak_ptr<const TreeFolder> above_;
    std::string name_;
    RouteIdentities identities_ = RouteIdentities::left_out;
    std::atomic<State> state_{State::waiting};
};

// Threads the walk hands the folders ahead of it to.
class FolderHands {
public:
    virtual ~FolderHands() = default;
    // The folders to be opened, the first needed first.
    virtual void hand(std::span<const std::shared_ptr<TreeFolder>> folders) = 0;
    // Returns once the folder is opened: opened here when no thread has taken it yet. Its
    // reads are the hands' to take.
    virtual void finish(TreeFolder& folder) = 0;
    // A folder walked, its targets given: the hands let go of it where it costs the walk
    // nothing (its listing, its names, its descriptor once its targets are told too).
    virtual void let_go(std::shared_ptr<TreeFolder> folder) = 0;
};

class TreeWalk {
public:
    // The tree at `root`, opened as `place`, as the argument named it; the root's targets
    // appended.
    TreeWalk(const std::filesystem::path& root, const std::shared_ptr<Place>& place, std::string argument,
             RouteIdentities identities, std::vector<Target>& targets);

    // The walk on to its next folder, each folder's folders in the order of their names (the
    // order of the paths, name by name), each opened from its parent, no symbolic link to a
    // folder followed; that folder's targets appended (when there are none, `targets` may
    // come back with the room of another vector). False once the tree is walked, a tree
    // without any configuration file given as a target of its own.
    bool step(std::vector<Target>& targets);

    // From now on at most `ahead` folders beyond the current path are opened ahead of the walk
    // by `hands`, in the order the walk reaches them; none (the default), each folder is opened
    // when the walk reaches it. The hands outlive the walk's use of them.
    void hand_ahead(FolderHands* hands, std::size_t ahead);

private:
    void add_no_file(std::vector<Target>& targets) const;
    std::shared_ptr<TreeFolder> made_below(const std::shared_ptr<TreeFolder>& above);
    void look_ahead();
    void let_go(std::shared_ptr<TreeFolder> folder);
    bool expand(const std::shared_ptr<TreeFolder>& folder, std::size_t& order,
                std::vector<std::shared_ptr<TreeFolder>>& handed);

    std::shared_ptr<Place> root_;
    std::string argument_;
    RouteIdentities identities_;
    std::vector<std::shared_ptr<TreeFolder>> path_;  // from the root to where the walk is
    bool any_ = false;                                // a configuration file was found
    FolderHands* hands_ = nullptr;
    std::size_t ahead_limit_ = 0;
    std::size_t ahead_ = 0;   // folders made below the path and not yet walked
    std::size_t walked_ = 0;  // folders walked since the folders ahead were last taken up
};

}  // namespace tlv
