"""Writes the settings store's seed corpus: small stores as the game writes them, odd values, a
foreign schema and damaged files. Run it inside fuzz/corpus/settings_store."""
import os
import sqlite3

SCHEMA = "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value INTEGER NOT NULL)"


def make(name, rows, schema=SCHEMA, wal=False, extra=None):
    if os.path.exists(name):
        os.remove(name)
    db = sqlite3.connect(name)
    db.execute("PRAGMA page_size=512")  # small pages keep the seeds small
    db.execute(schema)
    for row in rows:
        db.execute("INSERT INTO settings VALUES(%s)" % ",".join("?" * len(row)), row)
    if extra:
        db.execute(extra)
    db.commit()
    db.execute("VACUUM")
    if wal:
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    for suffix in ("-wal", "-shm", "-journal"):
        if os.path.exists(name + suffix):
            os.remove(name + suffix)
    with open(name, "rb") as f:
        return f.read()


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


game = [("FirstTimeLaunch", "bool", 1), ("globleBomb", "int", 3), ("globleScore", "int", 2147483600),
        ("globleStar_0", "int", 2), ("globleFlgBomb", "bool", 0)]
valid = make("game.sqlite", game)
make("game_wal.sqlite", game, wal=True)
make("odd_values.sqlite", [("globleBomb", "int", 1 << 40), ("globleScore", "int", -(1 << 40)),
                           ("globleStar_1", "int", "three"), ("FirstTimeLaunch", "boolean", 7)])
make("utf8_key.sqlite", [], extra="INSERT INTO settings VALUES(CAST(X'676c6f626c65ff' AS TEXT), 'int', 5), "
                                  "(CAST(X'6b6579006e756c' AS TEXT), 'bool', 1)")
make("other_schema.sqlite", [("globleBomb", 3)], schema="CREATE TABLE settings(key TEXT, value TEXT)")
make("other_table.sqlite", [], extra="CREATE TABLE scores(level INTEGER, stars INTEGER)")
write("truncated.sqlite", valid[:700])
write("header_only.sqlite", valid[:100])
zeroed = bytearray(valid)
zeroed[512:1024] = b"\0" * 512
write("zeroed_page.sqlite", bytes(zeroed))
flipped = bytearray(valid)
flipped[1024 + 8] ^= 0xFF
write("flipped_byte.sqlite", bytes(flipped))
write("not_a_database.sqlite", b"this is a text file, not a settings store\n")
write("empty.sqlite", b"")
