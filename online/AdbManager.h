#pragma once
// The cross-promotion adverts: the list of links in the bucket's "adb" folder, one picture per
// link (adb/1.jpg, adb/2.jpg ...). At start it compares the freshly downloaded list with the
// cached one; pictures are downloaded again only when the list changed. The purse's more-gold
// button asks it for an advert.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "online/DownloadBudget.h"

namespace engine {
template <class T>
class Fields;
}

class AdbManager : public engine::Behaviour {
 public:
  // The first advert after the pictures were downloaded again counts down this long.
  static constexpr int FirstAdbCDTime = 4;

  static inline engine::Handle<AdbManager> instance;

  std::vector<std::string> httpList;
  std::vector<std::shared_ptr<engine::Sprite>> imgList;
  int adbCount = 0;
  bool isReLoad = true;

  // Shows an advert, downloading the pictures first when they must be.
  void RequestAdb();
  // Opens an installed app by package name, else the link. Without an app launcher (a desktop)
  // the link is opened.
  static void SkipToApp(const std::string& appName, const std::string& httpPath);

  // The list's entries: split on "#" and line feeds, empty entries dropped, the rest unchanged;
  // the first OnlineLimits::MaxAdbEntries of them. A list with an entry longer than the limit
  // is unreadable: no entries (logged).
  static std::vector<std::string> SplitHttpList(std::string_view text);
  // True when the fresh list needs no new pictures: the same entries in the same order.
  static bool IsSameList(const std::vector<std::string>& cached,
                         const std::vector<std::string>& fresh);
  // "k.jpg", the picture of the k-th advert (from 1).
  static std::string PictureName(int k);

  void Start() override;

  static void Reflect(engine::Fields<AdbManager>& f);

 private:
  using Budget = std::shared_ptr<DownloadBudget>;
  void CheckReLoadStatus(bool success);
  // The start's list came too late: the last run's list and pictures serve this run.
  void ServeCachedList();
  // Whether every picture of the list is in the cache.
  bool PicturesCached() const;
  void ReLoad(Budget budget);
  void LoadRestPictures(Budget budget);
  void PutPicture(size_t slot, std::shared_ptr<engine::Sprite> picture);
  void ShowAdb(size_t index, int cdTime);

  bool cachedListRead_ = false;
  bool listLate_ = false;
};
