/* Preloaded into the sanitized runs by tools/sanitize.sh: dlclose() does
 * nothing, so the libraries SDL loads for its drivers stay loaded until the
 * process ends. Once a library is unloaded, what it still held looks like a
 * leak from an unknown place, and ours could not be told apart from it;
 * kept loaded, its memory stays reachable and leak checking stays on for
 * everything the demo itself allocates. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
