"""The page's stored items as the web tests reach them: the game's store lives in the page's
IndexedDB database "brackenwade" (object store "items", key -> text), mirrored to localStorage."""

ITEM = "brackenwade.settings"


def database(page, script, *args):
    """Runs `script` on the page's database ("brackenwade", store "items") as `items` (an
    object store of a read-write transaction); resolves with what it sets as `result`."""
    return page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1]; const args = arguments;"
        "const open = indexedDB.open('brackenwade', 1);"
        "open.onupgradeneeded = () => open.result.createObjectStore('items');"
        "open.onerror = () => done({error: String(open.error)});"
        "open.onsuccess = () => { const db = open.result; const tx = db.transaction('items', 'readwrite',"
        " {durability: 'strict'}); const items = tx.objectStore('items'); let result = null;"
        + script +
        "; tx.oncomplete = () => { db.close(); done(result); }; tx.onabort = () => done({error: String(tx.error)}); };",
        *args)


def stored(page):
    """Every item of the page's database: key -> text."""
    return database(page, "const out = {}; const c = items.openCursor(); c.onsuccess = () => {"
                          " const k = c.result; if (k) { out[k.key] = k.value; k.continue(); } else result = out; }")


def store_item(page, key, text):
    """Puts an item in the page's database, as an earlier visit would have stored it."""
    database(page, "items.put(args[1], args[0])", key, text)
