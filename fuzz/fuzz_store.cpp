// The stream loader of one store, chosen when building: KORVA_FUZZ_STORE names it. The input is
// the file's content. Whatever a load leaves in memory is what the next save writes: that form
// must load again without an error and be written the same.

#include "FuzzSupport.h"

#include "alerts/KAlerts.h"
#include "config/KCommandTools.h"
#include "config/KHosts.h"
#include "config/KMultiView.h"
#include "config/KOptions.h"
#include "platform/Error.h"
#include "reports/KReports.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>

using namespace korva;
using namespace korva::fuzz;

namespace {

constexpr std::string_view kStore = KORVA_FUZZ_STORE;
constexpr std::string_view kStores[] = {"hosts",  "views",   "options", "tools",
                                        "alerts", "history", "reports"};
static_assert(std::find(std::begin(kStores), std::end(kStores), kStore) != std::end(kStores),
              "no loader for this store");

// The options list as the console makes it: one object of each class, in this order.
struct Options : TKOptionList {
    Options()
    {
        RegisterClass<TKOptionGeneral>();
        RegisterClass<TKOptionChart>();
        RegisterClass<TKOptionDisplay>();
    }
    bool Complete() const
    {
        return Count() == 3 && FindByClass<TKOptionGeneral>() && FindByClass<TKOptionChart>() &&
               FindByClass<TKOptionDisplay>();
    }
};

template <typename Store> QByteArray save(const Store& store)
{
    TKStream stream;
    store.SaveToStream(stream);
    return stream.Data();
}

template <typename Store> void loadSaveReload(const QByteArray& data)
{
    auto store = std::make_unique<Store>();
    TKStream stream(data);
    try {
        store->LoadFromStream(stream);
    } catch (const Error&) {
        // The store keeps what it read; the file is kept aside before a save writes over it.
    }
    if constexpr (std::is_same_v<Store, Options>) {
        // Whatever the file held, the console finds every group of options.
        if (!store->Complete())
            std::abort();
    }
    const QByteArray written = save(*store);

    auto reread = std::make_unique<Store>();
    TKStream again(written);
    reread->LoadFromStream(again); // an error here ends the run: the store's own form failed
    if constexpr (std::is_base_of_v<TKSerializerList, Store>) {
        if (!reread->ItemError().isEmpty())
            std::abort();
    }
    requireSame(written, save(*reread), KORVA_FUZZ_STORE);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    usePrivateHome(); // the password passphrase is a setting
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if constexpr (kStore == "hosts")
        loadSaveReload<TKHostGroupItem>(bytes);
    else if constexpr (kStore == "views")
        loadSaveReload<TKMultiViewGroupItem>(bytes);
    else if constexpr (kStore == "options")
        loadSaveReload<Options>(bytes);
    else if constexpr (kStore == "tools")
        loadSaveReload<TKCommandToolList>(bytes);
    else if constexpr (kStore == "alerts")
        loadSaveReload<TKAlertList>(bytes);
    else if constexpr (kStore == "history")
        loadSaveReload<TKAlertHistoryList>(bytes);
    else if constexpr (kStore == "reports")
        loadSaveReload<TKReportList>(bytes);
    return 0;
}
