import os

import pytest

from popitsim import tables
from popitsim.errors import ExperimentError

TILES = ("world_id,tile_id,tile_open_coin_count,tile_open_landCount_count,//note\n"
         "1,101001,0,0,start\n"
         "1,101018,150,6,\"bridge, east\"\n"
         "1,102017,2400,20,shrine\n"
         "1,102018,-1,28,hidden\n")


def cells(text, column):
    return [row[column] for row in tables.read(text)[1]]


def test_edits_set_and_scale_the_rows_they_match():
    text = tables.apply(TILES, [
        {"where": {"tile_id": 101018}, "set": {"tile_open_landCount_count": 4}},
        {"scale": {"tile_open_coin_count": 0.5}},
        {"where": {"tile_id": "102017"}, "set": {"//note": "a shrine, cheaper"}},
    ])
    assert cells(text, "tile_open_landCount_count") == ["0", "4", "20", "28"]
    # Whole numbers stay whole; a negative marker is no price and stays.
    assert cells(text, "tile_open_coin_count") == ["0", "75", "1200", "-1"]
    assert cells(text, "//note") == ["start", "bridge, east", "a shrine, cheaper", "hidden"]
    assert tables.apply("a,b\n1.5,x\n", [{"scale": {"a": 2}}]) == "a,b\n3,x\n"
    assert tables.apply("a,b\n1.25,x\n", [{"scale": {"a": 2}}]) == "a,b\n2.5,x\n"


@pytest.mark.parametrize("edit,field", [
    ({"where": {"tile": 1}, "set": {"tile_open_coin_count": 1}}, "t[0].where.tile"),
    ({"set": {"price": 1}}, "t[0].set.price"),
    ({"where": {"tile_id": 999}, "set": {"tile_open_coin_count": 1}}, "t[0].where"),
    ({"scale": {"//note": 2}}, "t[0].scale.//note"),
])
def test_an_edit_that_does_not_fit_the_table_names_itself(edit, field):
    with pytest.raises(ExperimentError) as error:
        tables.apply(TILES, [edit], "t")
    assert error.value.field == field


@pytest.mark.parametrize("name", ["../outside.csv", "/etc/passwd.csv", "TileData/tile_data.txt", "TileData/none.csv"])
def test_only_tables_inside_the_resources_are_edited(tmp_path, name):
    (tmp_path / "TileData").mkdir()
    (tmp_path / "TileData" / "tile_data.csv").write_text(TILES)
    with pytest.raises(ExperimentError):
        tables.verify(str(tmp_path), {name: [{"set": {"x": 1}}]}, "variants[1].tables")


def test_a_copy_carries_the_edits_and_the_original_is_untouched(tmp_path):
    base = tmp_path / "resources"
    (base / "TileData").mkdir(parents=True)
    (base / "TileData" / "tile_data.csv").write_text(TILES)
    (base / "Audio").mkdir()
    (base / "Audio" / "pop.wav").write_bytes(b"RIFF")
    edits = {"TileData/tile_data.csv": [{"where": {"tile_id": 101018}, "set": {"tile_open_coin_count": 1}}]}
    copy = tables.materialize(str(base), edits, str(tmp_path / "scratch"))
    assert tables.materialize(str(base), edits, str(tmp_path / "scratch")) == copy, "made once, then shared"
    assert cells(open(os.path.join(copy, "TileData", "tile_data.csv")).read(), "tile_open_coin_count")[1] == "1"
    assert open(os.path.join(copy, "Audio", "pop.wav"), "rb").read() == b"RIFF"
    assert (base / "TileData" / "tile_data.csv").read_text() == TILES
    assert sorted(os.listdir(tmp_path / "scratch")) == [os.path.basename(copy)], "no half-made copy left"
