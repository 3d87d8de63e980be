/*
 * Runs the adverts from the list of links to the window that shows one. Start asks for the cached
 * list first and then downloads the fresh one; CheckReLoadStatus compares the two and settles
 * adbCount and isReLoad, which RequestAdb reads to choose its path. A tap then shows a picture
 * held in memory, loads the cached pictures, or downloads them anew through ReLoad and
 * LoadRestPictures. Entry k of the list goes with k.jpg, both at index k - 1 of httpList and
 * imgList. Callbacks hold a handle and do nothing once the manager is gone.
 */
#include "online/AdbManager.h"

#include <filesystem>

#include "base/DDD.h"
#include "base/GameConst.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "frame/Hooks.h"
#include "online/AdbUI.h"
#include "online/OnlineLimits.h"
#include "online/OssManager.h"
#include "widgets/CommonFunc.h"

ENGINE_REGISTER(AdbManager);

namespace {
constexpr const char* kListFile = "http.txt";
constexpr const char* kFolder = "adb";

// The purse's more-gold button reaches the adverts through the frame's hook.
const bool registered = Hooks::Register(Hooks::Kind::RequestAdb, [] {
  if (AdbManager* manager = AdbManager::instance.get()) manager->RequestAdb();
});
}  // namespace

// Cuts at each separator and skips the empty pieces: "a##b\nc" gives a, b and c. The last entry
// needs no separator after it, because the end of the text closes it.
std::vector<std::string> AdbManager::SplitHttpList(std::string_view text) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("#\n", start);
    if (end == std::string_view::npos) end = text.size();
    // Checked before the entry is kept, so one overlong piece also discards the good entries
    // already collected.
    if (end - start > OnlineLimits::MaxAdbEntryBytes) {
      DDD::DD("kv AdbManager: an advert link is " + std::to_string(end - start) +
              " bytes, more than " + std::to_string(OnlineLimits::MaxAdbEntryBytes) +
              ": the list is unreadable");
      return {};
    }
    if (end > start) {
      if (entries.size() == OnlineLimits::MaxAdbEntries) {
        DDD::DD("kv AdbManager: the advert list has more than " +
                std::to_string(OnlineLimits::MaxAdbEntries) + " links, the rest are ignored");
        break;
      }
      entries.emplace_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return entries;
}

// Order counts because pictures are named by position: the same links swapped around would stand
// beside the wrong pictures.
bool AdbManager::IsSameList(const std::vector<std::string>& cached,
                            const std::vector<std::string>& fresh) {
  return cached == fresh;
}

std::string AdbManager::PictureName(int k) {
  return std::to_string(k) + ".jpg";
}

void AdbManager::Start() {
  instance = SelfAs<AdbManager>();
  OssManager* oss = OssManager::instance.get();
  if (!oss) {
    DDD::DD("kv AdbManager: no OssManager in the scene, no adverts this run");
    return;
  }
  engine::Handle<AdbManager> self = SelfAs<AdbManager>();
  // The cached list of the last run. Its file is read as the request goes out, so the download
  // just below cannot replace it first; the answer arrives before the fresh list's.
  oss->LoadTxt(kListFile, [self](const std::string& text) {
    if (!self) return;
    for (std::string& entry : SplitHttpList(text)) self->httpList.push_back(std::move(entry));
    self->cachedListRead_ = true;
    // The cached list and the failed download can finish in either order; whichever comes second
    // calls ServeCachedList.
    if (self->listLate_) self->ServeCachedList();
  });
  OssManager::HttpLoadFile(
      kListFile, kFolder,
      [self](bool success) {
        if (self) self->CheckReLoadStatus(success);
      },
      &oss->startBudget);
}

void AdbManager::ServeCachedList() {
  adbCount = static_cast<int>(httpList.size());
  isReLoad = !PicturesCached();
  DDD::DD("kv AdbManager: the advert list came too late, the last run's " +
          std::to_string(adbCount) + " serve");
}

// An empty list counts as cached. The error_code overload keeps a file system error from throwing;
// such a picture simply counts as missing.
bool AdbManager::PicturesCached() const {
  for (size_t k = 1; k <= httpList.size(); ++k) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(OssManager::CachePath(PictureName(static_cast<int>(k))),
                                          ec)) {
      return false;
    }
  }
  return true;
}

// Only a failure that has used up the start's download time falls back to the cached list. After
// another failure adbCount stays 0 and RequestAdb shows nothing.
void AdbManager::CheckReLoadStatus(bool success) {
  if (!success) {
    OssManager* oss = OssManager::instance.get();
    if (oss && oss->startBudget.Spent()) {
      listLate_ = true;
      if (cachedListRead_) ServeCachedList();
    }
    return;
  }
  OssManager* oss = OssManager::instance.get();
  if (!oss) return;
  engine::Handle<AdbManager> self = SelfAs<AdbManager>();
  oss->LoadTxt(kListFile, [self](const std::string& text) {
    if (!self) return;
    std::vector<std::string> fresh = SplitHttpList(text);
    // An unchanged list is not enough: with 3 links and 2.jpg gone from the cache, isReLoad keeps
    // its initial true and the next tap downloads.
    if (IsSameList(self->httpList, fresh) && self->PicturesCached()) {
      DDD::DD("kv 不需要重新加载");
      self->isReLoad = false;
    } else {
      self->httpList = fresh;
    }
    // Set last on both paths; from here on RequestAdb lets taps through.
    self->adbCount = static_cast<int>(fresh.size());
  });
}

void AdbManager::RequestAdb() {
  if (adbCount <= 0) return;
  // All the downloads of this tap, the delayed ones included, share one time.
  auto budget = std::make_shared<DownloadBudget>(OnlineLimits::ActionDownloadSeconds);
  if (isReLoad) {
    ReLoad(budget);
    return;
  }
  // Once imgList has slots, later taps pick among them at random and load nothing. A slot may
  // still be empty; AdbUI then shows a notice instead.
  if (!imgList.empty()) {
    ShowAdb(static_cast<size_t>(engine::Random::Range(0, static_cast<int>(imgList.size()) - 1)),
            GameConst::AdbCDTime);
    return;
  }
  OssManager* oss = OssManager::instance.get();
  if (!oss) return;
  // All pictures are loaded, but only the one numbered rd is shown on this tap: with rd = 3, the
  // answer for 3.jpg fills slot 2 and opens the window with httpList[2].
  const int rd = engine::Random::Range(1, adbCount);
  engine::Handle<AdbManager> self = SelfAs<AdbManager>();
  // Shared by the callbacks of this loop, so that several missing pictures start one ReLoad
  // between them and not one each.
  auto downloadStarted = std::make_shared<bool>(false);
  for (int k = 1; k <= adbCount; ++k) {
    imgList.push_back(nullptr);
    oss->LoadImg(PictureName(k), [self, k, rd, downloadStarted, budget](auto picture) {
      if (!self) return;
      if (!picture && !*downloadStarted) {
        *downloadStarted = true;
        self->ReLoad(budget);
        return;
      }
      self->PutPicture(static_cast<size_t>(k - 1), picture);
      if (k == rd) self->ShowAdb(static_cast<size_t>(k - 1), GameConst::AdbCDTime);
    });
  }
}

// Drops the pictures in memory, then downloads 1.jpg alone so that an advert can be shown soon. A
// failed download shows nothing and leaves isReLoad as it was.
void AdbManager::ReLoad(Budget budget) {
  imgList.clear();
  engine::Handle<AdbManager> self = SelfAs<AdbManager>();
  OssManager::HttpLoadFile(
      PictureName(1), kFolder,
      [self, budget](bool success) {
        if (!self || !success) return;
        self->isReLoad = false;
        if (OssManager* oss = OssManager::instance.get()) {
          oss->LoadImg(PictureName(1), [self](auto picture) {
            if (!self) return;
            // A picture that does not decode (or is too large) is a failed download: the next
            // tap downloads it again, and the bad copy is gone from the cache.
            if (!picture) self->isReLoad = true;
            self->PutPicture(0, picture);
            self->ShowAdb(0, FirstAdbCDTime);
          });
        }
        // The others follow a second later, so the first advert is up before play pauses again.
        if (CommonFunc* common = CommonFunc::instance.get()) {
          common->WaitToDo(
              [self, budget] {
                if (self) self->LoadRestPictures(budget);
              },
              1.0f);
        }
      },
      budget.get());
}

void AdbManager::LoadRestPictures(Budget budget) {
  engine::Handle<AdbManager> self = SelfAs<AdbManager>();
  for (int k = 2; k <= adbCount; ++k) {
    // Grows imgList before the download starts, so a picture that fails to arrive leaves an empty
    // slot and the later ones keep their numbers. It never shrinks the list.
    if (imgList.size() < static_cast<size_t>(k)) imgList.resize(static_cast<size_t>(k));
    OssManager::HttpLoadFile(
        PictureName(k), kFolder,
        [self, k](bool success) {
          if (!self || !success) return;
          if (OssManager* oss = OssManager::instance.get()) {
            oss->LoadImg(PictureName(k), [self, k](auto picture) {
              if (self) self->PutPicture(static_cast<size_t>(k - 1), picture);
            });
          }
        },
        budget.get());
  }
}

void AdbManager::PutPicture(size_t slot, std::shared_ptr<engine::Sprite> picture) {
  // A slot whose earlier pictures never arrived still lands where its number says.
  if (imgList.size() <= slot) imgList.resize(slot + 1);
  imgList[slot] = std::move(picture);
}

// One index selects both link and picture, so it must lie inside both lists; otherwise no window
// is built. An empty picture is passed on, and AdbUI answers it with a notice.
void AdbManager::ShowAdb(size_t index, int cdTime) {
  if (index >= httpList.size() || index >= imgList.size()) return;
  if (AdbUI* window = AdbUI::GetInstance()) window->ShowUI(httpList[index], imgList[index], cdTime);
}

void AdbManager::SkipToApp(const std::string& appName, const std::string& httpPath) {
  // No Android bridge on this platform: the package cannot be launched, so the link is opened.
  DDD::DD("kv AdbManager.SkipToApp: cannot launch", appName, "here, opening the link");
  engine::Application::OpenURL(httpPath);
}

void AdbManager::Reflect(engine::Fields<AdbManager>&) {}
