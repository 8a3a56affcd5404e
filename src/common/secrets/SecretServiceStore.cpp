// CredentialStore over the freedesktop Secret Service (libsecret). Every call
// runs asynchronously on a private main context with a deadline, so a missing
// or hung keyring daemon costs at most the time-out, never a hang.
#include <cstdlib>
#include <filesystem>

#include "common/secrets/CredentialStore.h"

#ifdef VELORIN_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace velorin {

namespace {

// Stands in where no credential store is built in. Its answers make callers take their fallback
// path: nothing is stored, and a lookup says Unavailable, not NotFound, because absence cannot be
// known.
class UnreachableStore : public CredentialStore {
  public:
    bool store(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    Lookup lookup(const std::string&, std::string&) override { return Lookup::Unavailable; }
    // False, since the store cannot confirm that an entry is gone.
    bool remove(const std::string&) override { return false; }
};

#ifdef VELORIN_HAVE_LIBSECRET

// The schema that store, lookup and remove share. Its name takes part in matching, so renaming it
// would hide entries saved earlier. The "id" attribute is the key that tells entries apart, and
// the null name ends the attribute list.
const SecretSchema* passwordSchema() {
    static const SecretSchema schema = {"org.velorin.Password",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"id", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// A session bus is there when its address is set or the standard socket
// exists. Without one libsecret would try to auto-launch a bus, which on a
// headless machine may hang or spawn daemons.
bool sessionBusPresent() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as unset.
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return false;
    }
    std::error_code ec;
    // With ec a failed check yields false instead of an exception, so an unreadable folder means
    // no bus.
    return std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// The result slot of one asynchronous call. It lives on the stack of the calling method and the
// callback writes to it through a raw pointer, so run must not return before done is set.
struct Pending {
    bool done = false;
    bool ok = false;
    std::string secret;
    bool found = false;
};

// Makes the asynchronous libsecret calls look synchronous. Each method checks for a bus, starts
// its call through run, and reads the outcome from Pending once run returns. The callbacks capture
// nothing, as the C interface requires, and receive Pending as their user data.
class SecretServiceStore : public CredentialStore {
  public:
    explicit SecretServiceStore(int timeoutMs) : timeoutMs_(timeoutMs) {}

    // A cancelled, refused or failed call ends as false. An entry with the same id is replaced,
    // because the attributes are what identify it.
    bool store(const std::string& id, const std::string& label,
               const std::string& secret) override {
        if (!sessionBusPresent()) {
            return false;
        }
        Pending pending;
        run(pending, [&](GCancellable* cancel) {
            secret_password_store(
                passwordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), cancel,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    auto* p = static_cast<Pending*>(data);
                    GError* error = nullptr;
                    p->ok = secret_password_store_finish(result, &error) != FALSE;
                    if (error != nullptr) {
                        // The caller learns only success or failure; the error's text is dropped,
                        // but the object still has to be freed.
                        g_error_free(error);
                    }
                    // Set last, after the result is filled in, because it ends the loop in run.
                    p->done = true;
                },
                &pending, "id", id.c_str(), nullptr);
        });
        return pending.ok;
    }

    // Writes to secret only when the answer is Found; otherwise the caller's string is unchanged.
    Lookup lookup(const std::string& id, std::string& secret) override {
        if (!sessionBusPresent()) {
            return Lookup::Unavailable;
        }
        Pending pending;
        run(pending, [&](GCancellable* cancel) {
            secret_password_lookup(
                passwordSchema(), cancel,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    auto* p = static_cast<Pending*>(data);
                    GError* error = nullptr;
                    gchar* value = secret_password_lookup_finish(result, &error);
                    // A missing entry is no error to libsecret: it returns null with no error set.
                    // Keeping ok and found apart lets the caller tell NotFound from Unavailable.
                    p->ok = error == nullptr;
                    if (error != nullptr) {
                        g_error_free(error);
                    }
                    if (value != nullptr) {
                        p->found = true;
                        p->secret = value;
                        // The returned text belongs to the caller, and this function wipes it
                        // before freeing. The copy in Pending is an ordinary string.
                        secret_password_free(value);
                    }
                    p->done = true;
                },
                &pending, "id", id.c_str(), nullptr);
        });
        if (!pending.ok) {
            return Lookup::Unavailable;
        }
        if (!pending.found) {
            return Lookup::NotFound;
        }
        secret = std::move(pending.secret);
        return Lookup::Found;
    }

    bool remove(const std::string& id) override {
        if (!sessionBusPresent()) {
            return false;
        }
        Pending pending;
        run(pending, [&](GCancellable* cancel) {
            secret_password_clear(
                passwordSchema(), cancel,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    auto* p = static_cast<Pending*>(data);
                    GError* error = nullptr;
                    secret_password_clear_finish(result, &error);
                    // The finish function returns false when nothing matched, so its result is
                    // ignored and only an error counts. Removing an id that was never stored thus
                    // succeeds.
                    p->ok = error == nullptr;
                    if (error != nullptr) {
                        g_error_free(error);
                    }
                    p->done = true;
                },
                &pending, "id", id.c_str(), nullptr);
        });
        return pending.ok;
    }

  private:
    // Starts the call on a private context and iterates it until the call
    // finishes or the deadline cancels it (the cancelled call still completes).
    template <typename Start>
    void run(Pending& pending, Start start) {
        // Created on first use and kept for later calls.
        static GMainContext* context = g_main_context_new();
        // Must come before start, because an asynchronous call delivers its callback to the
        // context that is the thread default when it begins. Otherwise the loop below would never
        // see it.
        g_main_context_push_thread_default(context);
        GCancellable* cancel = g_cancellable_new();
        // The timer is attached to the same context, so the loop that waits for the answer also
        // fires the deadline.
        GSource* timer = g_timeout_source_new(static_cast<guint>(timeoutMs_));
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                g_cancellable_cancel(static_cast<GCancellable*>(data));
                // The timer fires once; one cancellation is enough.
                return G_SOURCE_REMOVE;
            },
            cancel, nullptr);
        g_source_attach(timer, context);
        start(cancel);
        // TRUE makes each iteration sleep until there is something to dispatch. Cancelling does
        // not leave the loop directly: the cancelled call completes with an error, and its
        // callback sets done.
        while (!pending.done) {
            g_main_context_iteration(context, TRUE);
        }
        // The timer goes first because it holds the cancellable without a reference of its own.
        // Destroying is needed when the answer came before the deadline; unref then gives up the
        // reference from creation.
        g_source_destroy(timer);
        g_source_unref(timer);
        g_object_unref(cancel);
        // Balances the push above, restoring the thread's previous default context.
        g_main_context_pop_thread_default(context);
    }

    // The limit applies to each call separately, in milliseconds.
    int timeoutMs_;
};

#endif

}  // namespace

std::unique_ptr<CredentialStore> systemCredentialStore(int timeoutMs) {
#ifdef VELORIN_HAVE_LIBSECRET
    // Nothing is contacted here; the bus is checked again at every call, so a store made before
    // the bus appears can work later.
    return std::make_unique<SecretServiceStore>(timeoutMs);
#else
    (void)timeoutMs;
    return std::make_unique<UnreachableStore>();
#endif
}

}  // namespace velorin
