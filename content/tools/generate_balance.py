#!/usr/bin/env python3
"""Writes the first version of the sample balance sheets (content/balance/<Schema>.json) and the
English texts of their localisation keys (content/localization/balance.json).

This script is the source of the sheets: it lays them out coherently (every key a row names
exists), and the build converts what it wrote. To change a sheet, change the rows here, run the
script (it overwrites content/balance/ and content/localization/balance.json) and commit the
script with the sheets it wrote. Do not edit a sheet by hand: test_tools
(BalanceGeneratorTest) runs the script into a temporary folder and fails on any sheet or text
that differs from what it writes.

Every sheet starts from `halvane-sheets skeleton`, so every column of its schema is present;
setting a column the schema does not have is an error here.

    content/tools/generate_balance.py [HALVANE_SHEETS] [--out DIR]

(halvane-maps, beside halvane-sheets, gives the default room from content/maps.) With --out the
sheets and texts go to DIR/balance and DIR/localization instead of content/: a test writes them
into a temporary folder and compares them with the committed ones byte for byte.
"""

import base64
import json
import struct
import subprocess
import sys
from collections import OrderedDict
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

def _arguments(argv):
    tool, out = None, ROOT / "content"
    rest = list(argv)
    while rest:
        arg = rest.pop(0)
        if arg == "--out":
            if not rest:
                sys.exit("generate_balance.py: --out needs a folder")
            out = Path(rest.pop(0))
        elif tool is None:
            tool = arg
        else:
            sys.exit(f"generate_balance.py: unexpected argument {arg}")
    return tool or str(ROOT / "build/test/tools/halvane-sheets"), out


TOOL, OUT = _arguments(sys.argv[1:])

# The difficulties a stage's own lists cover, Normal to Penance7 (index 10): one entry each.
STAGE_DIFFICULTIES = 11

SHEETS = OrderedDict()  # schema -> rows
LOBBY_TUTORIALS = {}  # tutorial key -> its due rule, ignore list and script
TEXTS = OrderedDict()  # localisation key -> English text
_skeletons = {}


def skeleton(schema):
    if schema not in _skeletons:
        out = subprocess.run([TOOL, "skeleton", "--schema", schema], check=True, capture_output=True, text=True)
        rows = json.loads(out.stdout, object_pairs_hook=OrderedDict)
        _skeletons[schema] = next(iter(rows.values()))
    return _skeletons[schema]


def row(schema, key, **cells):
    columns = OrderedDict((name, json.loads(json.dumps(value))) for name, value in skeleton(schema).items())
    for name, value in cells.items():
        if name not in columns:
            raise KeyError(f"{schema} has no column {name}")
        columns[name] = value
    rows = SHEETS.setdefault(schema, OrderedDict())
    if key in rows:
        raise KeyError(f"{schema}: row {key} written twice")
    rows[key] = columns
    return key


def text(key, english):
    if TEXTS.get(key, english) != english:
        raise KeyError(f"text {key} given two English texts")
    TEXTS[key] = english
    return key


def js(value):
    """A JSON text column, compact as the workbook holds it."""
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def floats(values):
    return [float(v) for v in values]


def per_grade(values_by_grade):
    """A per-grade table: element g for grade g, numbers as decimal strings."""
    return js([[format_number(v) for v in grade] for grade in values_by_grade])


def format_number(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


GRADES = range(7)  # hero and item grades 0 .. 6 (0 unused, 1 common ... 6 mythic)
DIFFICULTIES = 19  # DifficultyType Normal 0 .. Penance15 18
STAGE_TYPES = 31  # StageType values run to DemoPlay 30
SERVERS = 4

# ---------------------------------------------------------------------------------------------
# Stats: the catalogue and the final statistics.
# ---------------------------------------------------------------------------------------------

MOB_GRADES = ["Normal", "Champion", "Rare", "MiddleBoss", "Boss", "RaidBoss"]
ELEMENTS = ["Dark", "Fire", "Land", "Light", "Spirit", "Water", "Wind"]


def stat_names():
    """(name, pair) in catalogue order; a pair stat keeps a minimum and a maximum."""
    names = [
        ("Weapon_ATK", True), ("Weapon_ATK_Rate", False), ("Weapon_MinATK", False), ("Weapon_MinATK_Rate", False),
        ("Weapon_MaxATK", False), ("Weapon_MaxATK_Rate", False), ("ATK_Base", True), ("ATK_Base_Rate", False),
        ("ATK_Physical_Melee", True), ("ATK_Physical_Melee_Rate", False), ("ATK_Physical_Range", True),
        ("ATK_Physical_Range_Rate", False), ("ATK_Magic", True), ("ATK_Magic_Rate", False), ("ATK_IgnoreDEF", True),
        ("ATK_Critical", True), ("ATK_Critical_Rate", False), ("NormalAttack_Bonus", False),
        ("NormalAttack_Bonus_Rate", False), ("SkillAttack_Bonus", False), ("SkillAttack_Bonus_Rate", False),
    ]
    for grade in MOB_GRADES:
        names += [(f"ATK_Add_MOB_{grade}", True), (f"ATK_Add_MOB_{grade}_Rate", False),
                  (f"DEF_Add_MOB_{grade}", False), (f"DEF_Add_MOB_{grade}_Rate", False)]
    for element in ELEMENTS + ["All"]:
        names += [(f"ATK_Elemental_{element}", True), (f"ATK_Elemental_{element}_Rate", False),
                  (f"Damage_Elemental_{element}_Rate", False)]
        if element != "All":
            names.append((f"Immune_Elemental_{element}", False))
    names += [(n, False) for n in [
        "DEF_Base", "DEF_Base_Rate", "DEF_Physical_Melee", "DEF_Physical_Melee_Rate", "DEF_Physical_Range",
        "DEF_Physical_Range_Rate", "DEF_Magic", "DEF_Magic_Rate", "DamageInflicted_Rate", "DamageReceived_Rate",
        "Damage_Critical_Rate", "Damage_Magic_Rate", "Damage_Physical_Melee_Rate", "Damage_Physical_Range_Rate",
        "Immune_Critical", "Immune_Magic", "Immune_Physical_Melee", "Immune_Physical_Range",
        "HP", "HP_Rate", "HP_HitRecover", "HP_SecondRecover", "HP_killRecover"]]
    names.append(("Vampire", True))
    names += [(n, False) for n in [
        "Hit", "Evade", "CriticalChance", "AttackDelay", "AttackRange", "AttackSpeed_Rate", "MoveSpeed",
        "MoveSpeed_Rate", "ProjectileSpeed", "Move_MOB_IgnoreCollision", "Restrict_Animation", "Restrict_Attack",
        "Restrict_Move", "Restrict_Skill", "SkillLVUp_All", "SkillCoolTimeDown"]]
    for skill_type in (1, 2):
        names.append((f"SkillATKUp_Type_{skill_type}", False))
    for index in HERO_SKILL_INDEXES:
        for family in ["SkillATKUp_One", "SkillAffectUp_One", "SkillDurationUp_One", "SkillLVUp_One",
                       "DeBuffDurationUp_One"]:
            names.append((f"{family}_{index}", False))
    names += [(n, True) for n in [
        "DropChance_MagicItem_Rate", "DropChance_Supporter_Rate", "DropGoldUp_Rate", "KillGetEXP_Rate",
        "KillLastAttackEXP_Rate", "Potion_HP_Up_Rate"]]
    return names


def humanize(name):
    return name.replace("_", " ").replace("ATK", "Attack").replace("DEF", "Defence").replace("MOB", "monsters")


def is_fraction(name):
    return (name.endswith("_Rate") or name.endswith("Chance") or name.startswith("Immune_")
            or name in ("Vampire", "Hit", "Evade", "ATK_IgnoreDEF", "SkillCoolTimeDown")
            or name.startswith("SkillATKUp_") or name.startswith("SkillAffectUp_")
            or name.startswith("SkillDurationUp_") or name.startswith("DeBuffDurationUp_"))


# The flat stats a hero's power counts (1 attack, 2 defence, 3 HP; 0 counts in none), and the weight
# each adds per point: a point of HP is worth less than a point of attack or defence.
POWER_KINDS = {
    "Weapon_ATK": 1, "ATK_Base": 1, "ATK_Physical_Melee": 1, "ATK_Physical_Range": 1, "ATK_Magic": 1,
    "DEF_Base": 2, "DEF_Physical_Melee": 2, "DEF_Physical_Range": 2, "DEF_Magic": 2,
    "HP": 3,
}
POWER_WEIGHTS = {"HP": 0.2}


def power_kind(name):
    return POWER_KINDS.get(name, 0)


def stats():
    for number, (name, pair) in enumerate(stat_names()):
        key = "Status_Type_" + name
        fraction = is_fraction(name)
        suffix = "%" if fraction else ""
        shown = f"{{[0]}}{suffix} ~ {{[1]}}{suffix}" if pair else f"{{[0]}}{suffix}"
        chance = name.startswith("Immune_") or name == "CriticalChance"
        row("Status_Type", key,
            Index=number + 1,
            StatusFildType=name.split("_")[0],
            UIMultiplicationRatio=100 if fraction else 1,
            RoundingDigit=1 if fraction else 0,
            UseVar=[0, 1] if pair else [0],
            Index_UI=number + 1,
            MaxStatus="0",
            OptionType=2 if chance else 0,
            PowerType=[power_kind(name)],
            PowerTransform=[POWER_WEIGHTS.get(name, 1.0)],
            SimpleText_Key=text(f"Text_{key}", f"{humanize(name)} {shown}"),
            CheckImprovedVar=-1 if pair else 0,
            CheckImprovedText_Key=text(f"Text_{key}_Improved", f"{humanize(name)} +{{[0]}}{suffix}"),
            IsProfit=1)
    finals = [
        ("FinalNormalMeleeATK", "Normal melee attack", 0, 1), ("FinalNormalRangeATK", "Normal range attack", 0, 1),
        ("FinalNormalMagicATK", "Normal magic attack", 0, 1), ("FinalSkillMeleeATK", "Skill melee attack", 0, 1),
        ("FinalSkillRangeATK", "Skill range attack", 0, 1), ("FinalSkillMagicATK", "Skill magic attack", 0, 1),
        ("FinalPhysicalMeleeATK", "Melee attack", 0, 1), ("FinalPhysicalRangeATK", "Range attack", 0, 1),
        ("FinalMagicATK", "Magic attack", 0, 1), ("FinalHit", "Accuracy", 1, 100),
        ("FinalCriticalChance", "Critical chance", 1, 100), ("FinalCriticalATK", "Critical damage", 1, 100),
        ("FinalPhysicalMeleeDEF", "Melee defence", 0, 1), ("FinalPhysicalRangeDEF", "Range defence", 0, 1),
        ("FinalMagicDEF", "Magic defence", 0, 1), ("FinalEvade", "Evasion", 1, 100), ("FinalHP", "HP", 0, 1),
        ("WeaponATK", "Weapon attack", 0, 1),
    ]
    for key, english, digits, ratio in finals:
        row("Status_Calculation", key, Calculation=english, RoundingDigit=digits, UIMultiplicationRatio=ratio)
        text(key, english)
    return [key for key, *_ in finals]


# ---------------------------------------------------------------------------------------------
# Items: consumables, equipment, boxes, grades and prefixes.
# ---------------------------------------------------------------------------------------------

ETC_CURRENCY, ETC_MATERIAL, ETC_POTION, ETC_BOX, ETC_EXCHANGE, ETC_HERO_BOX = 1, 2, 3, 8, 10, 11


def etc(key, index, etc_type, name, description, icon, **cells):
    short = key[len("Item_ETC_"):]
    values = dict(Index=index, ETCType=etc_type, TypeIndex=etc_type, TypeGrade=cells.pop("TypeGrade", 1),
                  StackCount=cells.pop("StackCount", 999999999), UseHeroLV=1, DropTier=1, SellGold=0.0,
                  MakingResult="0", RandomBox_ID="0", CanOpenManyBoxes=0, DropTenMinuteMaxCount=-1,
                  NameText_Key=text(f"Name_Item_ETC_{short}", name),
                  DescriptionText_Key=text(f"Description_Item_ETC_{short}", description),
                  ItemIcon=icon, DropItemPrefab=cells.pop("DropItemPrefab", ""), ItemPrefab="0",
                  # A boss-choice reward fills its description from the first value, so every row has one.
                  PotionVar_0=[0.0])
    values.update(cells)
    return row("Item_ETC", key, **values)


def items():
    etc("Item_ETC_Gold", 1, ETC_CURRENCY, "Gold", "Spent on hero growth and in the shop.", "Items/Icon_Gold",
        DropItemPrefab="DropItem_Gold")
    etc("Item_ETC_Diamond", 2, ETC_CURRENCY, "Diamond", "A precious gem, spent in the shop.", "Items/Icon_Diamond")
    etc("Item_ETC_MileagePoint", 3, ETC_CURRENCY, "Mileage", "Points earned with purchases.", "Items/Icon_Mileage")
    etc("Item_ETC_Energy", 4, ETC_CURRENCY, "Energy", "Spent to enter a stage.", "Items/Icon_Energy")
    etc("Item_ETC_Hero_Exp_0", 5, ETC_MATERIAL, "Hero Tome", "Raises a hero's level.", "Items/Icon_Hero_Exp_0",
        DropItemPrefab="DropItem_Material")
    etc("Item_ETC_Hero_Exp_1", 6, ETC_MATERIAL, "Greater Hero Tome", "Raises a hero's level beyond 30.",
        "Items/Icon_Hero_Exp_1", TypeGrade=3)
    etc("Item_ETC_Hero_Coin", 7, ETC_CURRENCY, "Hero Coin", "Paid out when a hero is dissolved.",
        "Items/Icon_Hero_Coin")
    etc("Item_ETC_User_Exp", 8, ETC_CURRENCY, "Account Experience", "Raises your account level.",
        "Items/Icon_User_Exp")
    etc("Item_ETC_RuinsCoin", 9, ETC_CURRENCY, "Ruins Coin", "An old coin found in the ruins.",
        "Items/Icon_RuinsCoin")
    etc("Item_ETC_AncientGold", 10, ETC_CURRENCY, "Ancient Gold", "Spent on special hero upgrades.",
        "Items/Icon_AncientGold", TypeGrade=4)
    etc("Item_ETC_ReinforceStoneWeapon_0", 11, ETC_MATERIAL, "Weapon Reinforce Stone", "Reinforces a weapon.",
        "Items/Icon_ReinforceStoneWeapon_0")
    etc("Item_ETC_RandomBox_HeroBox_100", 12, ETC_BOX, "Hero Summon", "Summons {[0]} hero.",
        "Items/Icon_HeroBox_100", RandomBox_ID="RandomBox_HeroBox_100", RandomBox_Count=1, MakingUseCount=1,
        TypeGrade=4)
    etc("Item_ETC_RandomBox_HeroBox_11", 20, ETC_BOX, "Hero Summon x11", "Summons 11 heroes.",
        "Items/Icon_HeroBox_100", RandomBox_ID="RandomBox_HeroBox_100", RandomBox_Count=11, MakingUseCount=1,
        TypeGrade=4)
    etc("Item_ETC_RandomBox_EquipBox_100", 13, ETC_BOX, "Equipment Chest", "Holds {[0]} piece of equipment.",
        "Items/Icon_EquipBox_100", RandomBox_ID="RandomBox_EquipBox_100", RandomBox_Count=1, MakingUseCount=1,
        TypeGrade=3)
    # A hero box, pieces that combine into the same hero, and a voucher that turns into gold.
    etc("Item_ETC_HeroBox_Militia", 17, ETC_HERO_BOX, "Militia Summons", "Brings Brann the Militiaman to your side.",
        "Items/Icon_HeroBox_100", RandomBox_ID="RandomBox_Militia", RandomBox_Count=1, TypeGrade=2)
    etc("Item_ETC_Piece_Militia", 18, ETC_HERO_BOX, "Militia Badge",
        "Ten badges call Brann the Militiaman to your side.", "Items/Icon_HeroBox_100",
        RandomBox_ID="RandomBox_Militia", RandomBox_Count=1, RequiredStoneCnt=10, TypeGrade=2)
    etc("Item_ETC_Exchange_GoldVoucher", 19, ETC_EXCHANGE, "Gold Voucher", "Turns into 1,000 gold.",
        "Items/Icon_Gold", MakingUseCount=1000, MakingResultType=1, MakingResult="Item_ETC_Gold")
    potions = [
        ("Item_ETC_Portion_0", 14, "Small Potion", "Restores {[2]} HP per second for {[1]} seconds.", 50.0, 5.0),
        ("Item_ETC_Portion_1", 15, "Large Potion", "Restores {[2]} HP per second for {[1]} seconds.", 120.0, 5.0),
    ]
    for key, index, name, description, heal, duration in potions:
        etc(key, index, ETC_POTION, name, description, f"Items/Icon_{key[len('Item_ETC_'):]}",
            PotionStatus=["Status_Type_HP"], PotionType=[1], PotionVar_0=[heal], PotionVar_1=[0.0],
            PotionVar_2=[0.0], PotionVar_3=[0.0], PotionDelay=10.0, PotionDuration=duration,
            PotionDisabled=[k for k, *_ in potions if k != key], DropItemPrefab="DropItem_Potion")
    etc("Item_ETC_Mode_Temple_Potion", 16, ETC_POTION, "Temple Elixir",
        "Raises attack by {[2:P0]} for {[1]} seconds.", "Items/Icon_Mode_Temple_Potion",
        PotionStatus=["Status_Type_ATK_Base_Rate"], PotionType=[3], PotionVar_0=[0.2], PotionVar_1=[0.0],
        PotionVar_2=[0.0], PotionVar_3=[0.0], PotionDelay=30.0, PotionDuration=20.0, PotionDisabled=[])

    # One weapon and one piece of each armour slot.
    def base_status(groups):
        cells = {}
        for k in range(6):
            kind, lows, highs = groups[k] if k < len(groups) else ("0", [0] * 4, [0] * 4)
            cells[f"BaseStatus{k}_Type"] = kind
            cells[f"BaseStatus{k}_Reinforce"] = 1 if k < len(groups) else 0
            for v in range(4):
                cells[f"BaseStatus{k}_Var{v}_Min"] = format_number(lows[v])
                cells[f"BaseStatus{k}_Var{v}_Max"] = format_number(highs[v])
        return cells

    def equipment(schema, key, index, kind_column, name, description, level, sell, groups, **extra):
        short = key[len(schema) + 1:]
        row(schema, key, Index=index, ItemSpecialType=0, SpecialType_Grade=1, SpecialType_Set_Key="0",
            SpecialType_AdditionalStatusCount=[0], SpecialType_MagicSlotCount=[0], SpecialType_JewelSlotCount=[0],
            SpecialType_StatusTypes=[], SpecialType_Status_VarList0_Min=[], SpecialType_Status_VarList1_Min=[],
            SpecialType_Status_VarList0_Max=[], SpecialType_Status_VarList1_Max=[],
            SpecialType_BaseShot_Index_List="0", SpecialType_SpecialSkills=[], **{kind_column: 1},
            TypeIndex=index % 100, StackCount=1, InternalGrade=1, UseHeroLV_ItemUI=level, UseHeroLV_Equip=level,
            UseHeroLV=level, DropTier=1, SellGold=sell, ReinforceType="Reinforce_Weapon" if
            schema == "Item_Weapon_Pistol" else "Reinforce_Armor",
            NameText_Key=text(f"Name_{key}", name), DescriptionText_Key=text(f"Description_{key}", description),
            ItemIcon_0=f"Items/Icon_{schema}_{short}", ItemIcon_1="0", ItemIcon_2="0", ItemIcon_3="0",
            ItemPrefab_0=f"Item_{schema}_{short}", ItemPrefab_1="0", ItemPrefab_2="0", ItemPrefab_3="0",
            DropItemPrefab="DropItem_Equipment", **base_status(groups), **extra)

    equipment("Item_Weapon_Pistol", WEAPON, 100, "WeaponType", "Flintlock Pistol",
              "A trusty sidearm for any hero.", 1, 50.0,
              [("Status_Type_Weapon_ATK", [10, 15, 0, 0], [14, 20, 0, 0])],
              RangeType=2, AttackRange=6.0, AttackSpeed=1.0, MovingCoolTime=0.2, AttackDelay=0.8, BulletSpeed=12.0)
    armour = [
        ("Item_Armor_Helmet", "Leather Cap", "Status_Type_HP", [40, 0, 0, 0], [60, 0, 0, 0]),
        ("Item_Armor_Body", "Leather Vest", "Status_Type_DEF_Base", [8, 0, 0, 0], [12, 0, 0, 0]),
        ("Item_Armor_Pants", "Leather Trousers", "Status_Type_DEF_Base", [6, 0, 0, 0], [9, 0, 0, 0]),
        ("Item_Armor_Glove", "Leather Gloves", "Status_Type_Hit", [0.01, 0, 0, 0], [0.02, 0, 0, 0]),
        ("Item_Armor_Boot", "Leather Boots", "Status_Type_Evade", [0.01, 0, 0, 0], [0.02, 0, 0, 0]),
    ]
    for slot, (schema, name, stat, low, high) in enumerate(armour):
        equipment(schema, ARMOUR[schema], 200 + slot * 100, "ArmorType", name, "Light armour for a new adventurer.",
                  1, 30.0, [(stat, low, high)])

    row("Item_Grade_Base", "Item_Grade_Base_SellGoldBonus", Var_0=[0.0, 0.0, 0.1, 0.25, 0.5, 1.0, 2.0],
        Var_1=[], Var_2=[], Var_5="0")
    row("Item_Prefix", "Item_Prefix_Sharp_1", Grade=1, AppearChance=50, Status0_Type="Status_Type_ATK_Base_Rate",
        Status0_Var0_Min=0.02, Status0_Var0_Max=0.05, NameText_Key=text("Name_Item_Prefix_Sharp_1", "Sharp"))
    row("Item_Prefix", "Item_Prefix_Sturdy_1", Grade=1, AppearChance=50, Status0_Type="Status_Type_DEF_Base_Rate",
        Status0_Var0_Min=0.02, Status0_Var0_Max=0.05, NameText_Key=text("Name_Item_Prefix_Sturdy_1", "Sturdy"))
    slots = {}
    for k, (stat, chance, low, high) in enumerate([("Status_Type_ATK_Base_Rate", 60, 0.01, 0.03),
                                                    ("Status_Type_HP_Rate", 40, 0.02, 0.05),
                                                    ("Status_Type_CriticalChance", 20, 0.01, 0.02)]):
        slots.update({f"Status{k}_AppearChance": chance, f"Status{k}_StatusType": stat,
                      f"Status{k}_Var0_Min": low, f"Status{k}_Var0_Max": high})
    for k in range(3, 15):
        slots[f"Status{k}_StatusType"] = "0"
    row("Item_Grade_Status", "Item_Grade_Status_Weapon_2", Type=2,
        ItemType_Grade_Status_Rate=[0.0, 0.0, 1.0, 1.2, 1.5, 2.0, 3.0], **slots)

    boxes = [
        ("RandomBox_HeroBox_100", [(h, "Costume") for h in SUMMON_HEROES], [50, 30, 15, 5]),
        ("RandomBox_Militia", [("Costume_1_1005", "Costume")], [100]),
        ("RandomBox_EquipBox_100", [(WEAPON, "Item_Weapon_Pistol")] + [(k, s) for s, k in ARMOUR.items()],
         [30, 14, 14, 14, 14, 14]),
    ]
    for key, contents, weights in boxes:
        row("RandomBox", key, Mixed_ChangeRandom_ID_List=[c for c, _ in contents],
            Mixed_ChangeRandom_ID_Type=[s for _, s in contents], Mixed_ChangeRandom_Chance_List=weights,
            Mixed_ChangeRandom_Count_Min_List=[1.0] * len(contents),
            Mixed_ChangeRandom_Count_Max_List=[1.0] * len(contents),
            Mixed_ChangeRandom_Chance_VersionList=js([{"Version": 0, "Datas": weights}]))

    for index, group, item, count, english in [(1, 1, "Item_ETC_Portion_0", 2, "Two small potions"),
                                              (2, 1, "Item_ETC_Gold", 300, "A pouch of gold"),
                                              (3, 2, "Item_ETC_Portion_1", 1, "A large potion"),
                                              (4, 2, "Item_ETC_Hero_Exp_0", 5, "A stack of hero tomes")]:
        row("Item_Choice_Boss", f"Item_Choice_Boss_{index}", Index=index, Duration=0.0, Group=group,
            GroupIndex=index, NameText_Key=text(f"Name_Item_Choice_Boss_{index}", english),
            DescriptionText_Key=text(f"Description_Item_Choice_Boss_{index}", english + "."),
            Icon=f"Items/Icon_{item[len('Item_ETC_'):]}", ItemID=item, ItemCount=count)


WEAPON = "Item_Weapon_Pistol_Flint_0"
ARMOUR = OrderedDict((s, f"{s}_Leather_0") for s in
                     ["Item_Armor_Helmet", "Item_Armor_Body", "Item_Armor_Pants", "Item_Armor_Glove", "Item_Armor_Boot"])

# ---------------------------------------------------------------------------------------------
# Heroes, their skills and growth.
# ---------------------------------------------------------------------------------------------

HERO_SPECS = [
    # key, index, name, grade, element, class, (melee, range, magic), attack type, active, passive
    dict(key="Costume_1_1001", index=1001, name="Rowan", title="the Vanguard", grade=1, element=1, cls=1,
         ratios=(1.0, 0.0, 0.0), active="Hero_Skill_Rowan_ShieldBash", passive="Hero_Skill_Rowan_IronWill",
         rush="Hero_Skill_Rowan_Charge", default=1,
         # A second passive level, opening at 20, so a hero's skill tab has a line still to reach.
         passive_next="Hero_Skill_Rowan_IronWill_2"),
    dict(key="Costume_2_1002", index=1002, name="Lysa", title="the Windrunner", grade=2, element=4, cls=2,
         ratios=(0.0, 1.0, 0.0), active="Hero_Skill_Lysa_ArrowRain", passive="Hero_Skill_Lysa_Keen_Eye",
         rush="", default=0),
    dict(key="Costume_2_1003", index=1003, name="Orrin", title="the Tidecaller", grade=2, element=2, cls=4,
         ratios=(0.0, 0.0, 1.0), active="Hero_Skill_Orrin_FrostOrbs", passive="Hero_Skill_Orrin_ArcaneFlow",
         rush="", default=0),
    dict(key="Costume_3_1004", index=1004, name="Mira", title="the Dawnkeeper", grade=3, element=5, cls=5,
         ratios=(0.0, 0.5, 0.5), active="Hero_Skill_Mira_HealingLight", passive="Hero_Skill_Mira_Blessing",
         rush="", default=0),
    # A plain grade-1 hero that boxes and pieces hand out and that may be dissolved; it wears
    # Rowan's art.
    dict(key="Costume_1_1005", index=1005, name="Brann", title="the Militiaman", grade=1, element=3, cls=1,
         ratios=(1.0, 0.0, 0.0), active="Hero_Skill_Brann_Shove", passive="Hero_Skill_Brann_Grit",
         rush="", default=0, art="Rowan"),
    # The hero the line-up tutorial grants and has the player place in the team, in her own art:
    # the tutorial's line names her, and the line-up shows her.
    dict(key="Costume_2_1020", index=1020, name="Nia", title="the Pathfinder", grade=2, element=3, cls=2,
         ratios=(0.0, 1.0, 0.0), active="Hero_Skill_Nia_PiercingShot", passive="Hero_Skill_Nia_SteadyAim",
         rush="", default=0),
]
HEROES = [h["key"] for h in HERO_SPECS]
# The heroes of the summon box, the pub and the portraits: the first four.
SUMMON_HEROES = HEROES[:4]
# The skills whose per-skill stats the status sheet lists: the first four heroes' and the shared ones.
HERO_SKILL_INDEXES = [h["index"] * 10 + n for h in HERO_SPECS[:4] for n in (1, 2)] + [99001, 99002]
CLASS_NAMES = {1: "Warrior", 2: "Archer", 3: "Thief", 4: "Magician", 5: "Healer"}
ELEMENT_NAMES = {0: "None", 1: "Fire", 2: "Water", 3: "Land", 4: "Wind", 5: "Lightness", 6: "Darkness", 7: "Nothing"}


def hero_skill(key, index, name, description, **cells):
    values = dict(Skill_Trigger=100, Index=index, UIArray=0, TargetType=6, AutoRotate=0, Target_Var="0",
                  SkillType=1, IsAbility=0, SkillProperty=1, SkillBuff_ID="0", SummonSkill_ID="0",
                  SkillAttackType=1, SkillAppearType=0, MaxLV=10, UseHeroLV=1, LVUpUseGold_Var_0=100.0,
                  LVUpUseGold_Var_1=1.0, LVUpUseGold_Var_2=2.0, LVUpUseGold_Var_3=0.0,
                  NameText_Key=text(f"Name_{key}", name), DescriptionText_Key=text(f"Description_{key}", description),
                  Icon=f"Skills/Icon_{key}", StartFX="0", ActionFX="0", HitFX="FX_Hit_Normal_01", ExplosionFX="0",
                  SoundFX="SFX_Skill_Cast", SoundHitFX="SFX_Hit_Normal", LaunchType=0, New_Bullet=[],
                  GuideLinesType=0, SkillAttackRange_Base=1.0, ReactionSkillAttackType=[], SkillOwnerType=[0],
                  SkillReactionTargetType=[0], CrashReactionType_Skill=[0], ReactionTypeFX_Skill=["0"],
                  ReactionCountSkill=[], SkillBullet="0", SkillGimmick_Type=0, SkillGimmick_Var=[],
                  MovingCoolTime=0.2, CoolTime=10.0, CoolTimeLVUp=-0.2, SkillATK_Rate_Base=1.0,
                  SkillATK_Rate_LVUp=0.1, ElementalType=0, StatusEffect_ID="0", StatusControl0_Status="0",
                  StatusControl1_Status="0", PvP_Damage_Correction=1.0, PvP_Duration_Correction=1.0,
                  AttackDistance=5.0)
    values.update(cells)
    # Projectile attacks hit every enemy they touch (target type 7), the rest pick their target.
    if "TargetType" not in cells and values["New_Bullet"]:
        values["TargetType"] = 7
    return row("Hero_Skill", key, **values)


def heroes():
    base_costume = None
    for h in HERO_SPECS:
        i, cls, element = h["index"], h["cls"], h["element"]
        melee, ranged, magic = h["ratios"]
        attack_kind = 1 if melee >= max(ranged, magic) else (2 if ranged >= magic else 3)
        normal = f"Hero_Skill_NormalAttack_{i}"
        hero_skill(normal, i * 10, f"{h['name']}'s Attack", "A basic attack.", SkillType=1, SkillProperty=0,
                   SkillAttackType=attack_kind, LaunchType=1 if attack_kind != 1 else 0,
                   New_Bullet=[10000, 10000, 10000], ActionFX="FX_Skill_Slash" if attack_kind == 1 else "0",
                   CoolTime=0.8, CoolTimeLVUp=0.0, MaxLV=1, MovingCoolTime=0.3,
                   SkillATK_Rate_Base=1.0, SkillATK_Rate_LVUp=0.0, AttackDistance=1.5 if attack_kind == 1 else 6.0)
        if h["rush"]:
            hero_skill(h["rush"], 99001, "Charge", "Dashes at the nearest enemy and strikes for {[2]}% attack.",
                       SkillProperty=1, SkillGimmick_Type=1, SkillGimmick_Var=["0.3"], CoolTime=6.0,
                       SkillATK_Rate_Base=1.5, AttackDistance=4.0, PushPower=3.0)
        extra = {}
        if cls == 1:
            extra = dict(SkillProperty=1, SkillAttackType=1, PushPower=5.0, StatusEffect_ID="StatusEffect_Slow_1",
                         ActionFX="FX_Skill_ShieldBash",
                         SkillATK_Rate_Base=2.0, AttackDistance=2.0)
            description = "Bashes enemies in front for {[2]}% attack and slows them."
        elif cls == 2:
            extra = dict(SkillProperty=5, SkillAttackType=2, New_Bullet=[10001, 10000, 10001], LaunchType=1,
                         AttackDistance=8.0)
            description = "Looses extra arrows for a while."
        elif cls == 4:
            extra = dict(SkillProperty=3, SkillAttackType=3, SkillBuff_ID="SkillBuff_10000", ElementalType=2,
                         ElementalATK_Base=20.0, ElementalATK_LVUp=5.0, AttackDistance=3.0)
            description = "Summons orbs of frost that circle Orrin and strike for {[2]}% attack."
        else:
            extra = dict(SkillProperty=2, TargetType=2, SkillAttackType=0, ActionFX="FX_Aura_Heal",
                         StatusControl0_Status="0",
                         StatusControl0_Type=3, StatusControl0_Var0=0.05, StatusControl0_Var0_LVUp=0.005,
                         StatusControl0_Duration_Base=5.0, StatusControl0_Duration_LVUp=0.2, CoolTime=15.0,
                         SkillATK_Rate_Base=0.0, SkillATK_Rate_LVUp=0.0, AttackDistance=0.0)
            description = "Heals every hero for {[4:P0]} of their HP each second for {[8]} seconds."
        active_name = h["active"].split("_", 3)[-1]
        hero_skill(h["active"], i * 10 + 1, humanize_words(active_name), description, **extra)
        passive_name = h["passive"].split("_", 3)[-1]
        passive_stat = {1: "Status_Type_DEF_Base_Rate", 2: "Status_Type_CriticalChance",
                        4: "Status_Type_SkillCoolTimeDown", 5: "Status_Type_HP_Rate"}[cls]
        hero_skill(h["passive"], i * 10 + 2, humanize_words(passive_name),
                   "Permanently raises a stat by {[4:P0]}.", SkillType=2, SkillProperty=2, TargetType=1,
                   SkillAttackType=0, UseHeroLV=10, CoolTime=0.0, CoolTimeLVUp=0.0, SkillATK_Rate_Base=0.0,
                   SkillATK_Rate_LVUp=0.0, StatusControl0_Status=passive_stat, StatusControl0_Type=2,
                   StatusControl0_Var0=0.05, StatusControl0_Var0_LVUp=0.01, StatusControl0_Duration_Base=-1.0,
                   AttackDistance=0.0)
        if h.get("passive_next"):
            hero_skill(h["passive_next"], i * 10 + 3, humanize_words(passive_name) + " II",
                       "Permanently raises a stat by {[4:P0]}.", SkillType=2, SkillProperty=2, TargetType=1,
                       SkillAttackType=0, UseHeroLV=20, CoolTime=0.0, CoolTimeLVUp=0.0, SkillATK_Rate_Base=0.0,
                       SkillATK_Rate_LVUp=0.0, StatusControl0_Status=passive_stat, StatusControl0_Type=2,
                       StatusControl0_Var0=0.08, StatusControl0_Var0_LVUp=0.01,
                       StatusControl0_Duration_Base=-1.0, AttackDistance=0.0)

        # Base stats by grade (element g for grade g), growth per level and per ten levels.
        grade_factor = [0.0] + [1.0 + 0.25 * (g - 1) for g in range(1, 7)]
        hp, atk, defence = {1: (600, 30, 12), 2: (380, 42, 6), 4: (340, 48, 5), 5: (420, 26, 8)}[cls]
        types = ["Status_Type_HP", "Status_Type_ATK_Base", "Status_Type_DEF_Base", "Status_Type_Hit",
                 "Status_Type_Evade", "Status_Type_CriticalChance", "Status_Type_ATK_Critical",
                 "Status_Type_ATK_Critical_Rate"]
        # A critical hit deals its damage times ATK_Critical_Rate: without it a critical deals 0.
        var0 = [[round(hp * f), round(atk * f), round(defence * f), 0.9, 0.05, 0.05, 1.5, 1.5] for f in grade_factor]
        var1 = [[0, round(atk * f * 1.2), 0, 0, 0, 0, 2.0, 0] for f in grade_factor]
        inc = ["Status_Type_HP", "Status_Type_ATK_Base", "Status_Type_DEF_Base"]
        inc0 = [[round(hp * 0.08 * f, 1), round(atk * 0.06 * f, 1), round(defence * 0.05 * f, 1)] for f in grade_factor]
        inc1 = [[0, round(atk * 0.07 * f, 1), 0] for f in grade_factor]
        bonus = [[0.1, 0.1, 0.1] for _ in grade_factor]
        ten = ["Status_Type_HP_Rate"]
        ten0 = [[0.02 * (1 if g else 0)] for g in GRADES]
        ten1 = [[0] for _ in GRADES]
        short = h.get("art", h["name"])
        cells = dict(IsDefault=h["default"], Grade=h["grade"], index=i,
            ModelKeys=[f"Hero_{short}"], GhostModelKeys=[], AssetBundleKey="0",
            AssetNameKey=[f"Character/Hero_{short}", f"Character/Hero_{short}_Back"], Dimension=2, HasBackward=1,
            LimitedPeriod=[], Elemental=element, Icon_Hero_Element=f"Icon_Hero_Element_{element}",
            Description_Hero_Element=text(f"Description_Hero_Element_{element}",
                                          f"{ELEMENT_NAMES[element]} element"),
            Class=cls, Icon_Hero_Class=f"Icon_Hero_Class_{cls}",
            Description_Hero_Class=text(f"Description_Hero_Class_{cls}", CLASS_NAMES[cls]),
            AttackType=attack_kind, AttackType_Range=0,
            Icon_Hero_AttackType=f"Icon_Hero_AttackType_{attack_kind}",
            Description_Hero_AttackType=text(f"Description_Hero_AttackType_{attack_kind}",
                                             ["", "Melee attacker", "Ranged attacker", "Magic attacker"][attack_kind]),
            StatusTypes=types, Status_Var0=per_grade(var0), Status_Var1=per_grade(var1),
            StatusTypesInc=inc, StatusInc_Var0=per_grade(inc0), StatusInc_Var1=per_grade(inc1),
            StatusTypes10=ten, StatusTypes10_Var0=per_grade(ten0), StatusTypes10_Var1=per_grade(ten1),
            StatusTypes10_BonusRate=per_grade(bonus), BaseShot_Index=[10000, 10000, 10000],
            BaseShot_Index_List="0", SpecialSkills=["0"], MeleeAttackRatio=melee, RangeAttackRatio=ranged,
            MagicAttackRatio=magic, ReloadMaxCount=0.0, ReloadDelay=0.0, PvPAddAttackDelay=0.2,
            BulletIcon="0", FX_HitEffect="FX_Hit_Normal_01", BulletTrailFX="0",
            FootPrintFX=["FX_Hero_FootPrint_01", "FX_Hero_FootPrint_Swamp_01"], CostumeProb=1.0,
            Can_SkinChange=0, Icon=f"Icons/Hero/Icon_Hero_{short}", Illust_Icon=f"Illust/Illust_Hero_{short}",
            Illust_Ingame_Icon=f"Illust/Illust_Ingame_Hero_{short}",
            NameText_Key=text(f"Name_{h['key']}", f"{h['name']} {h['title']}"), ChargeKey="0", MoveSpeed=5.0,
            # Eyesight is how far an AI-driven hero (the temple floor's party, a leader's
            # supporters) picks its enemies from: 16 reaches from the temple room's entry across
            # its spike field to the first spawners, and from them to the last.
            Size3DForGame=1.0, Eyesight=16.0, NormalAttack=normal, RushAttack=h["rush"],
            ActiveSkill_01=[h["active"]],
            PassiveSkill_01=[h["passive"]] + ([h["passive_next"]] if h.get("passive_next") else []),
            PassiveSkill_02=[], PassiveSkill_03=[],
            Dissolution_Protect=h["default"], SpeechBubble=[], MinVersion=0)
        row("Costume", h["key"], **cells)
        if base_costume is None:
            # The costume the game falls back to for a key it does not know: the first hero's
            # fighting rows on the base model, never handed out.
            base_costume = dict(cells, IsDefault=0, Grade=2, index=1000, ModelKeys=["Hero_Base"],
                                AssetNameKey=["Character/Hero_Base", "Character/Hero_Base_Back"],
                                NameText_Key=text("Name_Costume_2_1000", "Recruit"))
    row("Costume", "Costume_2_1000", **base_costume)

    # The skill a buff card hands out and an interval buff repeats.
    hero_skill("Hero_Skill_FlameAura", 99002, "Flame Aura", "Burns nearby enemies.", SkillProperty=3,
               IsAbility=1, SkillAttackType=3, SkillBuff_ID="SkillBuff_10001", ElementalType=1,
               ElementalATK_Base=10.0, StatusEffect_ID="StatusEffect_Burn_1", CoolTime=1.0, CoolTimeLVUp=0.0,
               SkillAttackRange_Base=2.5, AttackDistance=2.5)

    # A start buff a Normal stage can begin with (the stored start record names it): a timed
    # attack boost cast on the controlled hero when the stage has loaded.
    hero_skill("Hero_Skill_StartBuff_Might", 99003, "Might",
               "Raises attack by {[4:P0]} for {[8]} seconds from the start of a stage.", SkillType=1,
               SkillProperty=2, TargetType=1, SkillAttackType=0, MaxLV=1, HitFX="0", CoolTime=0.0,
               CoolTimeLVUp=0.0, SkillATK_Rate_Base=0.0, SkillATK_Rate_LVUp=0.0,
               StatusControl0_Status="Status_Type_ATK_Base_Rate", StatusControl0_Type=2,
               StatusControl0_Var0=0.1, StatusControl0_Duration_Base=60.0, AttackDistance=0.0)

    row("SkillBuff", "SkillBuff_10000", Group=1, AppearType=0, Prefab="SkillBuff_FrostOrb", Duration=8.0,
        SkillBuffType=1, TypeValues=["0", "2.0", "180", "0", "3", "8"])
    row("SkillBuff", "SkillBuff_10001", Group=2, AppearType=0, Prefab="SkillBuff_FlameAura", Duration=0.0,
        SkillBuffType=3, TypeValues=["-1"])

    grades = list(range(1, 6))
    row("Hero_Base", "Hero_Base_MaxUpgrade", Var_0=[], Var_1=grades, Var_2=[3, 4, 5, 0, 0])
    row("Hero_Base", "Hero_Base_MaxLevel", Var_0=[], Var_1=grades, Var_2=[30, 40, 50, 60, 70])
    row("Hero_Base", "Hero_Base_MaxGrade", Var_0=[], Var_1=grades + [6], Var_2=[1, 1, 1, 1, 1, 0])
    row("Hero_Base", "Hero_Base_Weapon", Var_0=[], Var_1=list(CLASS_NAMES), Var_2=[1] * len(CLASS_NAMES))
    row("Hero_Base", "Hero_Base_Armor", Var_0=[], Var_1=list(CLASS_NAMES), Var_2=[1] * len(CLASS_NAMES))
    for grade in range(1, 5):
        row("Hero_Base", f"Hero_Base_Upgrade_Grade{grade}", Var_0=[], Var_1=[2], Var_2=[0], HeroCnt=1,
            DHeroGrade=[], DHeroCnt=[], ItemKey=["Item_ETC_Gold", "Item_ETC_Hero_Exp_1"],
            ItemCnt=[5000 * grade, 10 * grade])
    row("Hero_Base", "Hero_Base_Dissolution_Coin", Var_0=["Item_ETC_Hero_Coin", "Item_ETC_Gold"], Var_1=[10, 500],
        Var_2=[])
    row("Hero_Base", "Hero_Base_0_StatusList", Var_0=["FinalHP", "FinalPhysicalMeleeATK", "FinalPhysicalRangeATK",
                                                       "FinalMagicATK", "FinalPhysicalMeleeDEF", "FinalMagicDEF",
                                                       "FinalHit", "FinalEvade", "FinalCriticalChance",
                                                       "FinalCriticalATK"], Var_1=[], Var_2=[])
    row("Hero_Base", "Hero_Base_UserLevel", Var_0=[], Var_1=[70], Var_2=[])
    for level in range(1, 70):
        row("Hero_EXP", f"Hero_EXP_LV{level}", Hero_Exp_0_Cnt=5 + 3 * level,
            Hero_Exp_1_Cnt=0 if level < 30 else level // 10, Gold_Cnt=float(100 * level + 20 * level * level))


def humanize_words(camel):
    out = ""
    for ch in camel.replace("_", " "):
        if ch.isupper() and out and out[-1] not in " ":
            out += " "
        out += ch
    return out


# ---------------------------------------------------------------------------------------------
# Status effects.
# ---------------------------------------------------------------------------------------------

def status_effects():
    def effect(key, group, level, kind, name, stats_, values, duration, **cells):
        short = key[len("StatusEffect_"):]
        values = dict(Group=group, Level=level, Type=kind, NameText_Key=text(f"Name_{key}", name),
                      DescriptionText_Key=text(f"Description_{key}", cells.pop("description", name + ".")),
                      IconKey=f"StatusEffect/Icon_{short}", ApplyChance=cells.pop("ApplyChance", 1.0),
                      Duration=duration, StackCountForLevelUp=cells.pop("StackCountForLevelUp", 0),
                      NextLevelDataKey=cells.pop("NextLevelDataKey", "0"), EffectType=1,
                      EffectPrefab=f"FX_StatusEffect_{short.rsplit('_', 1)[0]}", EffectAppearType=0,
                      UI_EffectPrefab="0", StatusList_Key=stats_, StatusList_Var_0=floats(values),
                      StatusList_Var_1=[0.0] * len(stats_), StatusList_Var_2=[0.0] * len(stats_),
                      StatusList_Var_3=[0.0] * len(stats_), EffectList_Type=cells.pop("EffectList_Type", "0"),
                      EffectList_Var=cells.pop("EffectList_Var", "0"), PvP_Damage_Correction=1.0,
                      PvP_Duration_Correction=1.0, LevelUpByLowLevel=cells.pop("LevelUpByLowLevel", 0))
        values.update(cells)
        row("StatusEffect", key, **values)

    effect("StatusEffect_Burn_1", 1, 1, 1, "Burn", [], [], 4.0, StackCountForLevelUp=3,
           NextLevelDataKey="StatusEffect_Burn_2", EffectList_Type=js([10000]), EffectList_Var=js([[2, [0.1], 4]]),
           description="Takes fire damage every second.", ApplyChance=0.5, LevelUpByLowLevel=1)
    effect("StatusEffect_Burn_2", 1, 2, 1, "Scorch", [], [], 4.0, EffectList_Type=js([10000]),
           EffectList_Var=js([[2, [0.2], 4]]), description="Takes heavy fire damage every second.")
    effect("StatusEffect_Slow_1", 2, 1, 1, "Slow", ["Status_Type_MoveSpeed_Rate"], [-0.3], 2.0,
           description="Moves 30% slower.")
    effect("StatusEffect_Guard_1", 3, 1, 0, "Guard", ["Status_Type_DEF_Base_Rate"], [0.25], 6.0,
           description="Takes less damage.")


# ---------------------------------------------------------------------------------------------
# Monsters of the first chapter, their skills and drops.
# ---------------------------------------------------------------------------------------------

MONSTER_SPECS = [
    # key, name, grade, element, hp, atk, def, ranged, size[, model when it wears another's]
    ("Mon_Normal_Land_1", "Moss Slime", 1, 3, 120, 12, 2, False, 1.0),
    ("Mon_Normal_Land_2", "Spore Cap", 1, 3, 90, 13, 1, True, 1.0),
    ("Mon_Normal_Fire_1", "Ember Imp", 1, 1, 80, 9, 2, True, 0.9),
    ("Mon_Champion_Land_1", "Stone Golem", 2, 3, 300, 12, 6, False, 1.4),
    ("Mon_MiddleBoss_Land_1", "Elder Treant", 4, 3, 600, 9, 6, True, 2.0),
    ("Mon_Boss_Fire_0", "Cinder Drake", 5, 1, 420, 5, 8, True, 2.5),
    ("Mon_Normal_ChestBox_1", "Treasure Chest", 1, 0, 50, 0, 0, False, 1.0),
    # What a tile without a monster parameter spawns; it wears the Ember Imp's model.
    ("Mon_Normal_Fire_0", "Ember Sprite", 1, 1, 80, 14, 1, True, 0.8, "Monster_Normal_Fire_1"),
]
MONSTERS = [m[0] for m in MONSTER_SPECS]


def monster_skill(key, index, name, **cells):
    values = dict(Ko=name, Skill_Trigger=100, Index=index, UIArray=0, TargetType=6, Target_Var="0", SkillType=1,
                  SkillBuff_ID="0", SummonSkill_ID="0", SkillProperty=1, SkillAttackType=1, SkillAppearType=0,
                  NameText_Key=text(f"Name_{key}", name), DescriptionText_Key=text(f"Description_{key}", name + "."),
                  Icon="0", WarnFX="0", StartFX="0", ActionFX="0", HitFX="FX_Hit_Mon_01", ExplosionFX="0",
                  SoundFX="SFX_Mon_Attack", SoundHitFX="SFX_Hit_Normal", LaunchType=0, New_Bullet=[],
                  GuideLinesType=0, SkillBullet="0", SkillGimmick_Type=0, SkillGimmick_Var=[], CoolTime=1.5,
                  CoolTimeLVUp=0.0, SkillATK_Rate_Base=1.0, ElementalType="0", StatusEffect_ID="0",
                  StatusControl0_Status="0", StatusControl1_Status="0", AttackDistance=1.2)
    values.update(cells)
    if "TargetType" not in cells and values["New_Bullet"]:
        values["TargetType"] = 7
    return row("Monster_Skill", key, **values)


def monsters():
    for index, (key, name, grade, element, hp, atk, defence, ranged, size, *model) in enumerate(MONSTER_SPECS):
        normal = f"{key}_NormalAttack_000"
        chest = "ChestBox" in key
        if not chest:
            # The normal attack keeps cool-down entry 0 and is told by its property (NormalAttack 0).
            monster_skill(normal, 0, f"{name} Attack", SkillProperty=0, SkillAttackType=2 if ranged else 1,
                          LaunchType=1 if ranged else 0, New_Bullet=[20000, 20000, 20000] if ranged else [],
                          ActionFX="0" if ranged else "FX_Mon_Bite",
                          AttackDistance=6.0 if ranged else 1.2)
        patterns = []
        if grade >= 4:
            skill = f"{key}_Skill_001"
            monster_skill(skill, 2, f"{name} Fury", WarnFX="FX_Warn_Circle_01", SkillAppearType=4, ActionFX="FX_Mon_Slam",
                          SkillATK_Rate_Base=2.5, CoolTime=8.0, AttackDistance=8.0,
                          StatusEffect_ID="StatusEffect_Burn_1" if element == 1 else "StatusEffect_Slow_1")
            summon = f"{key}_Skill_002"
            monster_skill(summon, 3, f"{name} Call", SkillProperty=4, SummonSkill_ID="SummonSkill_10000",
                          SkillAttackType=0, CoolTime=15.0, AttackDistance=10.0)
            patterns = [{"SkillPriority": 1, "SkillStartType": "0", "Variable": [8.0], "SkillID": [skill],
                         "SkillStartDelay": [0.5], "SkillTrigger": [1], "SkillStartChance": [1.0]},
                        {"SkillPriority": 2, "SkillStartType": "1", "Variable": [0.0, 0.5], "SkillID": [summon],
                         "SkillStartDelay": [0.5], "SkillTrigger": [2], "SkillStartChance": [1.0]}]
        drop = "Monster_Drop_Boss_1" if grade >= 4 else ("Monster_Drop_Chest_1" if chest else "Monster_Drop_Normal_1")
        row("Monster", key, Prefab=model[0] if model else f"Monster_{key[len('Mon_'):]}", AssetBundleKey="0",
            Icon=f"Monster/Icon_{key}", NameText_Key=text(f"Name_{key}", name), Grade=grade, Is3DObject=0,
            HasDeadAnimation=0 if chest else 1, RotateSpeed=360.0, Size3DForGame=size, FirstDropID_List=[],
            DropID_List=[drop] * STAGE_DIFFICULTIES, DropAddCountMin=0, DropAddCountMax=2 if grade >= 4 else 1,
            GetEXP_Base=[0, 10, 30, 50, 150, 400, 800][grade], GetEXP_LVUp=[0, 2, 5, 8, 20, 40, 80][grade],
            ModelParts_JSON="0", MonsterGimmick_Type=1 if key == "Mon_Champion_Land_1" else 0,
            MonsterGimmick_Var=(["FX_Mon_Split_01", "Mon_Normal_Land_1", "1", "2", "4", "1.5", "0.2"]
                                if key == "Mon_Champion_Land_1" else []),
            Elemental=element, NormalAttack="0" if chest else normal, Skill_JSON=js(patterns) if patterns else "0",
            Sight=0.0 if chest else 8.0, PushResist=1.0 if grade >= 4 or chest else 0.2, HorizontalResist=0.5,
            VerticalResist=0.5, SizeFX_Rate=size, MoveSpeed=0.0 if chest else (1.5 if grade >= 4 else 2.0),
            StatusTypes=["Status_Type_HP", "Status_Type_ATK_Base", "Status_Type_DEF_Base", "Status_Type_Hit"],
            Status_Var0=per_grade([[hp, atk, defence, 0.85]]), Status_Var1=per_grade([[0, round(atk * 1.2), 0, 0]]),
            StatusTypesInc=["Status_Type_HP", "Status_Type_ATK_Base"],
            StatusInc_Var0=per_grade([[round(hp * 0.12), round(atk * 0.1, 1)]]),
            StatusInc_Var1=per_grade([[0, round(atk * 0.12, 1)]]))

    row("SummonSkill", "SummonSkill_10000", Group=1, Index=1, SummonedTargetType=2,
        SummonedTargetValue=["Mon_Normal_Fire_1", "-99", "1.0", "1.0", "2", "4", "3.0", "1.0", "4"], Is3DObject=0,
        RotateSpeed=0.0, Duration=30.0, AttackRange=6.0, SkillAttackType=0, SkillKeyActorType=2,
        SkillKey="Mon_Normal_Fire_1_NormalAttack_000")

    def drop_table(schema, key, count, none, gold, item, etc_, gold_range, etc_counts, **extra):
        row(schema, key, DropCount=count, DropChance_None=none, DropChance_Gold=gold, DropChance_Item=item,
            DropChance_ETCItem=etc_, GoldMin=float(gold_range[0]), GoldMax=float(gold_range[1]), Item_Prefix=[0],
            Item_Grade=[1, 2], Item_Reinforce=[0], Item_Type=["Item_Weapon_Pistol"] + list(ARMOUR),
            Item_DropTier=[1], ETCItem_DropTier=[1], ETCItem_DropCnt_Min=[etc_counts[0]],
            ETCItem_DropCnt_Max=[etc_counts[1]], **extra)

    drop_table("Monster_Drop", "Monster_Drop_Normal_1", 1, 50, 35, 3, 12, (5, 15), (1, 2), Item_Specific_DropCount=0,
               Item_Specific_Key=[], Item_Specific_DropChance=[])
    drop_table("Monster_Drop", "Monster_Drop_Chest_1", 3, 0, 60, 20, 20, (30, 80), (1, 3), Item_Specific_DropCount=1,
               Item_Specific_Key=["Item_ETC_Portion_0"], Item_Specific_DropChance=[30])
    drop_table("Monster_Drop", "Monster_Drop_Boss_1", 4, 0, 40, 30, 30, (100, 300), (2, 5),
               Item_Specific_DropCount=1, Item_Specific_Key=["Item_ETC_RandomBox_EquipBox_100"],
               Item_Specific_DropChance=[10])
    for stage in range(1, 6):
        drop_table("NormalStage_Drop", f"NormalStage_Drop_Chapter1_Stage{stage}", 2 + stage // 2, 20, 50, 10, 20,
                   (50 * stage, 100 * stage), (1, 3))

    row("Drop_Base", "Drop_Base_EXP_FXCount_Min", Var_0=["0", "1", "2", "3", "5", "8", "10"])
    row("Drop_Base", "Drop_Base_EXP_FXCount_Max", Var_0=["1", "3", "4", "5", "8", "12", "15"])
    row("Drop_Base", "Drop_Base_Gold_FXCount_Min", Var_0=["0", "1", "1", "2", "4", "6", "8"])
    row("Drop_Base", "Drop_Base_Gold_FXCount_Max", Var_0=["1", "2", "3", "4", "7", "10", "12"])
    row("Drop_Base", "Drop_Base_ItemGrade_FX", Var_0=["0", "0", "FX_Drop_Grade_2", "FX_Drop_Grade_3",
                                                      "FX_Drop_Grade_4", "FX_Drop_Grade_5", "FX_Drop_Grade_6"])
    row("Drop_Base", "Drop_Base_ItemGrade_InGameTextColor", Var_0=GRADE_COLOURS)
    row("Drop_Base", "Drop_Base_ItemGrade_PopUpTextColor", Var_0=GRADE_COLOURS)


GRADE_COLOURS = ["FFFFFF", "FFFFFF", "4CD964", "3FA9F5", "B46CFF", "FFB400", "FF4B4B"]

# ---------------------------------------------------------------------------------------------
# Shot and buff cards.
# ---------------------------------------------------------------------------------------------


def card(schema, index, group, level, name, description, **cells):
    key = f"{schema}_{index}"
    common = dict(Index=index, Duration=-1, IsBase=0, Group=group, GroupIndex=level, TypeAppearControlRate=10,
                  ControlRateType=1, NameText_Key=text(f"Name_{key}", name),
                  DescriptionText_Key=text(f"Description_{key}", description), Icon=f"Cards/Icon_{key}", UniqueID=0,
                  ObtainType=0, MergingType=0, MergingTargetGroup=0)
    common.update(cells)
    return row(schema, key, **common)


def shot_type_base(**cells):
    values = dict(MergingGroup=[0], InitAppearType_OnShot=0, InitAngle=0.0, ChangeColumns=[], ChangeValues=[],
                  ChangeTypes=[], CoolTime=0.0, ATK_Rate_ShotType=1.0, CoolTimeAdd=0.0, AccuracyRadius=0.0,
                  GuideLinesType=0, TargetType=0, AppearType=1, OverheadAngle=0.0, Shot_PositionType=0,
                  Shot_Count=1, Shot_Delay=0.1, Shot_AngleCenter=0, Shot_AngleChange=0.0, Shot_AngleChangeType=0,
                  Bullet_PositionType=0, Bullet_Center=0, Bullet_Distance=0.0, Bullet_Count=1, Bullet_Delay=0.0,
                  Bullet_AngleCenter=0, Bullet_AngleChange=0.0, Bullet_AngleChangeType=0)
    values.update(cells)
    return values


def shot_flight_base(**cells):
    values = dict(ChangeColumns=[], ChangeValues=[], ChangeTypes=[], BulletSpeed_Rate=1.0, EaseType="Linear",
                  FlightType=0, Guided_AngleChangeCount=0, Guided_AngleChangeCheck=0.0, Guided_AngleChangeMax=0.0,
                  Guided_AngleChangeTime=0.0, Trajectory_BaseDistance=0.0, Trajectory_Angle=0.0,
                  Trajectory_RicochetType=0)
    values.update(cells)
    return values


def shot_bullet_base(**cells):
    values = dict(ChangeColumns=[], ChangeValues="[]", ChangeTypes=[], BulletPrefab="Bullet_Hero_Normal",
                  BulletPrefabList=[], BulletSpeed=12.0, BulletObjectIgnoreTime=0.0, BulletDuration=1.5,
                  DurationReactionType=1, DurationReaction_FX="FX_Bullet_Vanish_01", BulletHitTiming=1,
                  HitCountMob=1, New_Duration=[], CrashReactionType_Mob=1, ReactionCountMob=1,
                  ReactionCountMob_Gimmick=[0.0], ObjectType=[4], CrashReactionType_Obj=[1],
                  ReactionTypeFX_Obj=["FX_Bullet_Hit_Wall_01"], ReactionCountObj=1, New_CrashObject=[],
                  CrashReactionType_Ground=0, ReactionTypeFX_Ground="0", ReactionCountGround=0, New_CrashGround=[],
                  LookAt3D=0, Is3DObject=0, BulletOwnerType=[1], ReactionTargetType=[2], CrashReactionType_Bullet=[0],
                  CrashReactionType_Gimmick=[], ReactionTypeFX_Bullet=["0"], ReactionCountBullet=[0],
                  HitFX="FX_Hit_Normal_01", ExplosionFX="0", SoundHitFX="SFX_Hit_Normal", OverrideStatusEffect="0")
    values.update(cells)
    return values


def cards():
    # Base rows of a hero's firing (card number 10000) and of monster projectiles (20000).
    card("Shot_Type", 10000, 0, 0, "Single Shot", "One shot at a time.", IsBase=1, **shot_type_base())
    card("Shot_Flight", 10000, 0, 0, "Straight Flight", "Flies straight.", IsBase=1, **shot_flight_base())
    card("Shot_Bullet", 10000, 0, 0, "Bullet", "A plain bullet.", IsBase=1, **shot_bullet_base())
    card("Shot_Type", 20000, 900, 0, "Monster Shot", "A monster's shot.", IsBase=1, ObtainType=1,
         **shot_type_base(ATK_Rate_ShotType=1.0))
    card("Shot_Flight", 20000, 900, 0, "Monster Flight", "A monster's shot flies straight.", IsBase=1, ObtainType=1,
         **shot_flight_base(BulletSpeed_Rate=0.6))
    card("Shot_Bullet", 20000, 900, 0, "Monster Bullet", "A monster's bullet.", IsBase=1, ObtainType=1,
         **shot_bullet_base(BulletPrefab="Bullet_Mon_Normal", BulletSpeed=8.0, BulletDuration=2.0,
                            BulletOwnerType=[2], ReactionTargetType=[2]))

    # Families: level k has Index = level 0 + k, and the number after the last level has no row.
    for level, extra in enumerate([1.0, 2.0]):
        card("Shot_Type", 10001 + level, 1, level, f"Multishot {'I' * (level + 1)}",
             f"Fires {int(extra)} more shot(s) per volley.",
             **shot_type_base(ChangeColumns=["Shot_Count"], ChangeValues=[extra], ChangeTypes=[1]))
    for level, (count, angle) in enumerate([(2.0, 15.0), (4.0, 12.0)]):
        card("Shot_Type", 10101 + level, 2, level, f"Spread Shot {'I' * (level + 1)}",
             f"Each shot splits into {int(count) + 1} bullets.",
             **shot_type_base(ChangeColumns=["Bullet_Count", "Bullet_AngleChange", "Bullet_AngleChangeType"],
                              ChangeValues=[count, angle, 1.0], ChangeTypes=[1, 2, 2]))
    for level, turns in enumerate([3.0, 6.0]):
        card("Shot_Flight", 10001 + level, 1, level, f"Homing {'I' * (level + 1)}",
             "Bullets turn towards their target.",
             **shot_flight_base(ChangeColumns=["FlightType", "Guided_AngleChangeCount", "Guided_AngleChangeMax"],
                                ChangeValues=[1.0, turns, 45.0], ChangeTypes=[2, 2, 2]))
    for level, rate in enumerate([0.3, 0.6]):
        card("Shot_Flight", 10101 + level, 2, level, f"Swift Flight {'I' * (level + 1)}",
             f"Bullets fly {int(rate * 100)}% faster.",
             **shot_flight_base(ChangeColumns=["BulletSpeed_Rate"], ChangeValues=[rate], ChangeTypes=[1]))
    for level, pierce in enumerate([2, 4]):
        card("Shot_Bullet", 10001 + level, 1, level, f"Piercing {'I' * (level + 1)}",
             f"Bullets pass through {pierce} enemies.",
             **shot_bullet_base(ChangeColumns=["CrashReactionType_Mob", "ReactionCountMob"],
                                ChangeValues=js([[2], [pierce]]), ChangeTypes=[2, 2]))
    card("Shot_Bullet", 10101, 2, 0, "Ricochet", "Bullets bounce off walls.",
         **shot_bullet_base(ChangeColumns=["CrashReactionType_Obj", "ReactionCountObj"],
                            ChangeValues=js([[3], [3]]), ChangeTypes=[5, 2]))

    def buff(index, group, level, grade, name, description, **cells):
        key = f"Buff_Choice_{index}"
        values = dict(Index=index, Duration=-1, Group=group, Grade=grade, GroupIndex=level,
                      NameText_Key=text(f"Name_{key}", name), DescriptionText_Key=text(f"Description_{key}", description),
                      Icon=f"Cards/Icon_{key}", TypeAppearControlRate=10, ControlRateType=1, UniqueID=0, ObtainType=0,
                      MergingType=0, MergingTargetGroup=0, Buff_Type=1, Skill_ID="0", StatusControl0_Status=[],
                      StatusControl0_TargetType=[5], StatusControl0_Type=2, StatusControl0_Var0=[],
                      StatusControl0_Var1=[0.0], StatusControl0_Var2=[0.0], StatusControl0_Var3=[0.0])
        values.update(cells)
        row("Buff_Choice", key, **values)

    for level, rate in enumerate([0.1, 0.2]):
        buff(10001 + level, 1, level, 2 + level, f"Vitality {'I' * (level + 1)}", f"Max HP +{int(rate * 100)}%.",
             StatusControl0_Status=["Status_Type_HP_Rate"], StatusControl0_Var0=[rate])
    for level, rate in enumerate([0.1, 0.2]):
        buff(10101 + level, 2, level, 2 + level, f"Fury {'I' * (level + 1)}", f"Attack +{int(rate * 100)}%.",
             StatusControl0_Status=["Status_Type_ATK_Base_Rate"], StatusControl0_Var0=[rate])
    buff(10201, 3, 0, 4, "Flame Aura", "Burns enemies around your heroes.", Buff_Type=2,
         Skill_ID="Hero_Skill_FlameAura", StatusControl0_TargetType=[], StatusControl0_Type=0,
         StatusControl0_Var1=[], StatusControl0_Var2=[], StatusControl0_Var3=[])
    # The test invincibility's card: never drawn (appear rate 0), handed out by the test hook.
    buff(20003, 20, 0, 5, "Guardian", "Defence doubled.", TypeAppearControlRate=0,
         StatusControl0_Status=["Status_Type_DEF_Base_Rate"], StatusControl0_Var0=[1.0])

    for index, group, grade, duration, kind, amount, name in [
            (1, 1, 2, 3.0, 3, 0.3, "Second Wind"), (2, 2, 3, 0.0, 4, 0.5, "Revival"),
            (3, 1, 3, 5.0, 3, 0.5, "Deep Rest")]:
        key = f"Buff_Choice_Boss_{index}"
        row("Buff_Choice_Boss", key, Index=index, Grade=grade, Duration=duration, Group=group, GroupIndex=index,
            NameText_Key=text(f"Name_{key}", name),
            DescriptionText_Key=text(f"Description_{key}", "Heals " + ("a fallen supporter and revives it"
                                                                        if kind == 4 else "every hero") + "."),
            Icon=f"Cards/Icon_{key}", StatusControl0_Status=text(f"Label_{key}", "HP"), StatusControl0_Type=kind,
            StatusControl0_Var0=amount)

    kinds = ["Shot_Type", "Shot_Flight", "Shot_Bullet", "Buff_Choice"]
    base = "ChoiceBuff_Base_"
    row("ChoiceBuff_Base", base + "TypeAppearRate", Var_0=[40, 30, 30, 50], Var_3=[])
    row("ChoiceBuff_Base", base + "TypeAppearRateUp", Var_0=[5, 5, 5, 5], Var_3=[])
    row("ChoiceBuff_Base", base + "TypeAppearControlRate", Var_0=[], Var_3=[1.0, 1.0, 1.0, 1.0])
    families = {"Shot_Type": [1, 2], "Shot_Flight": [1, 2], "Shot_Bullet": [1, 2], "Buff_Choice": [1, 2, 3]}
    for kind in kinds:
        row("ChoiceBuff_Base", f"{base}GroupRandom_{kind}", Var_0=families[kind], Var_3=[])
    for kind in kinds:
        row("ChoiceBuff_Base", f"{base}GroupRandomChapter1_{kind}", Var_0=families[kind], Var_3=[])
    row("ChoiceBuff_Base", base + "FirstChoiceIndex", Var_0=[10001, 10001, 10001], Var_3=[])
    row("ChoiceBuff_Base", base + "Time", Var_0=[], Var_1=15.0, Var_3=[])
    row("ChoiceBuff_Base", base + "SelectWay_Base_Time", Var_0=[], Var_1=10.0, Var_3=[])
    for scope in ["Chapter1", "Default"]:
        row("ChoiceBuff_Base", f"{base}{scope}_MiddleBoss_Buff_Choice_Boss", Var_0=[1, 2], Var_3=[])
    row("ChoiceBuff_Base", base + "Chapter1_Boss_Item_Choice_Boss", Var_0=[], Var_3=[])
    for scope in ["Chapter1", "Default"]:
        row("ChoiceBuff_Base", f"{base}{scope}_PubBonusFree_Buff_Choice", Var_0=[1, 2], Var_3=[])
        row("ChoiceBuff_Base", f"{base}{scope}_PubBonusFree_Item_Choice_Boss", Var_0=[1], Var_3=[])
        row("ChoiceBuff_Base", f"{base}{scope}_PubBonus_AD_Movie_Buff_Choice", Var_0=[2, 3], Var_3=[])
        row("ChoiceBuff_Base", f"{base}{scope}_PubBonus_AD_Movie_Item_Choice_Boss", Var_0=[2], Var_3=[])
        row("ChoiceBuff_Base", f"{base}{scope}_PubBonus_AD_MovieID", Var_0=[], Var_2=AD_PUB_BONUS, Var_3=[])
    # The card boards' countdowns: the raid row's seconds everywhere but battle royal.
    row("ChoiceBuff_Base", "ChoiceBuff_Raid_Time", Var_0=[], Var_1=20.0, Var_3=[])
    row("ChoiceBuff_Base", "ChoiceBuff_BattleRoyal_Time", Var_0=[], Var_1=15.5, Var_3=[])


AD_PUB_BONUS = "Game_Base_AD_Movie_PubBonus"
AD_SHOP_GOLD = "Game_Base_AD_Movie_ShopFreeGold"
AD_QUICK_LOOT = "Game_Base_AD_Movie_QuickLoot"
AD_INSTANT = "Game_Base_AD_Movie_InstantReward"
AD_EVENT = "Game_Base_AD_Movie_EventReward"

# ---------------------------------------------------------------------------------------------
# The first chapter: stages, their floors and enemies, star missions and chests.
# ---------------------------------------------------------------------------------------------

STAGES = 5


def mob_slot(floor, slot, monster, count, levels):
    p = f"Floor_{floor}_{slot}_"
    return {p + "ID": monster, p + "CountMin": count[0], p + "CountMax": count[1], p + "LvMin": levels[0],
            p + "LvMax": levels[1]}


def chapter():
    # Per stage: floors, each a list of (slot, monster, count range, level offset range); hero slots apart.
    slime, spore, imp, golem = "Mon_Normal_Land_1", "Mon_Normal_Land_2", "Mon_Normal_Fire_1", "Mon_Champion_Land_1"
    treant, drake, chest = "Mon_MiddleBoss_Land_1", "Mon_Boss_Fire_0", "Mon_Normal_ChestBox_1"
    # Every Normal floor is the default room: its spawners take three of Mob0, two of Mob1, one of
    # Mob2, the boss and the chest slot of the floor being played, so the counts here are the
    # table's own and the room decides how many come. 1-1 and 1-2 are gentle; from 1-3 ranged
    # imps and spores shoot at a party that stands still and slimes walk up to it (the golem
    # comes as 1-2's field boss: on 1-4's last floor, beside the rival hero, it made the stage a
    # loss on auto for one seed in three); the boss stands only on a boss stage's last floor, and
    # 1-5's three floors wear the party down before its drake.
    layouts = {
        1: [[("Mob0", slime, (3, 5)), ("Mob1", spore, (1, 3))],
            [("Mob0", slime, (3, 6)), ("Mob1", imp, (1, 3)), ("ChestBox0", chest, (1, 2))]],
        2: [[("Mob0", slime, (3, 6)), ("Mob1", spore, (2, 4)), ("Mob2", imp, (1, 3))],
            [("Mob0", slime, (3, 5)), ("Mob1", imp, (2, 4)), ("Mob2", spore, (1, 2))]],
        3: [[("Mob0", slime, (4, 6)), ("Mob1", imp, (2, 4)), ("ChestBox0", chest, (1, 2))],
            [("Mob0", spore, (2, 4)), ("BossMob", treant, (1, 2))]],
        4: [[("Mob0", imp, (3, 5)), ("Mob1", spore, (3, 5)), ("Mob2", slime, (1, 2))],
            [("Mob0", spore, (3, 5)), ("Mob1", imp, (1, 2)), ("Mob2", slime, (1, 2)), ("ChestBox0", chest, (1, 2)),
             ("Hero0", "Costume_2_1002", (1, 2))]],
        5: [[("Mob0", slime, (4, 6)), ("Mob1", spore, (3, 5))],
            [("Mob0", spore, (3, 5)), ("Mob1", imp, (1, 3)), ("ChestBox0", chest, (1, 2))],
            [("Mob0", imp, (2, 4)), ("BossMob", drake, (1, 2))]],
    }
    mob_slots = [f"Mob{n}" for n in range(6)] + ["BossMob"]
    hero_slots = [f"Hero{n}" for n in range(5)] + ["BossHero"]
    stage_keys = []
    for stage in range(1, STAGES + 1):
        key = f"Chapter1_Stage{stage}"
        stage_keys.append(key)
        floors = layouts[stage]
        # Level range, maximum excluded: a level a stage, so the starting team that clears stage 1
        # meets the boss of stage 5 a few levels up, not a dozen.
        low, high = stage, stage + 3
        cells = {"StageTheme": 1, "FloorTheme": "[0]"}
        for floor in range(1, 4):
            placed = {slot: (monster, count) for slot, monster, count in (floors[floor - 1] if floor <= len(floors)
                                                                          else [])}
            for slot in mob_slots:
                monster, count = placed.get(slot, ("0", (0, 0)))
                boss = slot == "BossMob" and monster != "0"
                # A floor's monsters a level under the stage's drops: the party fights two or three
                # floors on the HP it brought in. From 1-3 on, where ranged monsters and bosses come,
                # one level less again, so that a team on auto wins with a margin and not by luck.
                ease = 1 if stage >= 3 else 0
                levels = ((high - 1 - ease, high + 1 - ease) if boss
                          else ((low - ease, high - 1 - ease) if monster != "0" else (0, 0)))
                cells.update(mob_slot(floor, slot, monster, count, levels))
            monster, count = placed.get("ChestBox0", ("0", (0, 0)))
            p = f"Floor_{floor}_ChestBox0_"
            cells.update({p + "ID": monster, p + "CountMin": count[0], p + "CountMax": count[1],
                          p + "LvMin": low if monster != "0" else 0, p + "LvMax": high if monster != "0" else 0,
                          p + "FloorCountMin": 1 if monster != "0" else 0,
                          p + "FloorCountMax": 2 if monster != "0" else 0})
            for slot in hero_slots:
                hero, count = placed.get(slot, ("0", (0, 0)))
                p = f"Floor_{floor}_{slot}_"
                cells.update({p + "ID": hero, p + "CountMin": count[0], p + "CountMax": count[1],
                              p + "Grade": 2 if hero != "0" else 0, p + "LvMin": low if hero != "0" else 0,
                              p + "LvMax": high if hero != "0" else 0})
            for rate in ["Hero_ATKRate", "Hero_DEFRate", "Hero_HPRate", "BossHero_ATKRate", "BossHero_DEFRate",
                         "BossHero_HPRate", "Hero_SkillATKRate", "BossHero_SkillATKRate"]:
                cells[f"Floor_{floor}_{rate}"] = 1.0
        row("MapTool_Mob", key + "_MapTool_Mob", **cells)

        boss_stage = {3: 2, 5: 3}.get(stage, 1)
        # The timer restarts on each floor from the minutes the time mission names, so the two
        # read alike: two floors in three minutes, three floors in five.
        floor_keys = [[f"MapData_{key}_Floor_{floor}"] for floor in range(1, len(floors) + 1)]
        time_mission = "StarGet_3_100" if len(floor_keys) <= 2 else "StarGet_3_101"
        limit = {"StarGet_3_100": 180, "StarGet_3_101": 300}[time_mission]
        field_boss = "0"
        if stage == 2:
            field_boss = js([{"ChapterClass": 0, "FieldBoss": [
                {"ChapterClearCount": 1, "ClearCountRate": 100, "AppearChance": 0.25, "Count": [1, 2],
                 "Level": [4, 7], "MonID": [golem], "MonRate": [100]}]}])
        first_rewards = [("Item_ETC_Gold", "Item_ETC", 300 * stage), ("Item_ETC_Diamond", "Item_ETC", 20)]
        # A weapon from stage 2 on: the growth tutorial, due once stage 2 is cleared, has the hero
        # gear up with what the account owns.
        if stage in (2, 3):
            first_rewards.append((WEAPON, "Item_Weapon_Pistol", 1))
        if stage == 5:
            first_rewards.append(("Costume_2_1003", "Costume", 1))
        row("NormalStage", key, ChapterID=1,
            MapData=js(floor_keys),
            AutoBalance_MobLv_Rate_New=difficulties([1.0, 1.5, 2.0, 3.0]),
            AutoBalance_MobATK_Rate=difficulties([1.0, 1.5, 2.2, 3.2]),
            AutoBalance_MobDEF_Rate=difficulties([1.0, 1.3, 1.8, 2.5]),
            AutoBalance_MobHP_Rate=difficulties([1.0, 1.8, 2.8, 4.0]),
            AutoBalance_MobEXP_Rate=difficulties([1.0, 1.3, 1.6, 2.0]),
            DropID_List=[f"NormalStage_Drop_{key}"] * STAGE_DIFFICULTIES,
            DropItemLVMin_List=[float(low)] * 4, DropItemLVMax_List=[float(high)] * 4, FieldBoss=field_boss,
            DungeonType=1, StageType=boss_stage, TicketType="Item_ETC_Energy", UseTicket=5, UseMopupTicket=0,
            DailyPlayCount=0, DailyPlayChargeCount=0, DailyPlayChargeDiamond=0, DailyPlayChargeDiamondUp=0,
            ClearReward_UserExp=float(40 + 10 * stage), ClearReward_ItemID=[r[0] for r in first_rewards],
            ClearReward_ItemID_Type=[r[1] for r in first_rewards],
            ClearReward_ItemCount=[r[2] for r in first_rewards],
            RetryClearReward_ItemID=["Item_ETC_Gold", "Item_ETC_Hero_Exp_0"], RetryClearReward_Rate=[1.0, 0.5],
            RetryClearReward_Count=[js([50 * stage, 100 * stage + 1]), js([1, 3])],
            MissionType=["StarGet_1_100", "StarGet_2_100", time_mission],
            PlayLimitTime=[limit, limit])
        text(f"Name_{key}", f"Stage 1-{stage}")

    # The road climbs high enough between nodes that each node's stars, hanging under it, keep
    # clear of the nodes below and of the road's dots.
    row("MainChapter", "MainChapter_1", Index=1, NameText_Key=text("Name_MainChapter_1", "The Mossy Vale"),
        StageCnt=stage_keys, StageLocation=js([[-140, 0], [-70, 140], [0, 0], [70, 140], [140, 0]]),
        IconLevel=[0, 0, 1, 0, 2], IconBg="Chapter/BG_Chapter_01", AddressableKey="Chapter_01",
        AutoRewardKey="AutoReward_Chapter_1", StartRewardKey="StarReward_Chapter_1")
    row("StarReward", "StarReward_Chapter_1", Var_0=[5, 10, 15],
        Var_1=js([["Item_ETC_Gold", "Item_ETC_Diamond"], ["Item_ETC_Hero_Exp_0", "Item_ETC_Energy"],
                  ["Item_ETC_RandomBox_HeroBox_100"]]),
        Var_2=js([["Item_ETC", "Item_ETC"], ["Item_ETC", "Item_ETC"], ["Item_ETC"]]),
        Var_3=js([[2000, 50], [20, 30], [1]]))
    missions = [("StarGet_1_100", 1, [], [], 0, "Clear the stage"),
                ("StarGet_2_100", 2, [], [], 0, "Clear without losing a hero"),
                ("StarGet_3_100", 3, [], [], 180, "Clear within {[0]} minutes"),
                ("StarGet_3_101", 3, [], [], 300, "Clear within {[0]} minutes"),
                ("StarGet_6_100", 6, [], [1], 30, "Defeat {[1]} fire monsters")]
    for index, (key, kind, var0, var1, var2, english) in enumerate(missions):
        row("StarGet", key, Type=kind, Index=index + 1, Var_0=var0, Var_1=var1, Var_2=var2,
            DescriptionText_Key=text(f"Description_{key}", english))

    # The field-boss chance tile and the wave-manager tile (their indexes are their tile ids).
    for index, (prefab, kind) in [(19, ("Tile_MobSpawnChance", 40000)), (20, ("Tile_MobSpawnWaveManager", 41000))]:
        row("Map_Object", f"Map_Object_{index}", Index=index, PrefabName=prefab, ObjectType=kind)

    # The map editor's tile-set check: spawner tiles and their kinds.
    # A row's index is its tile id; the swamp floor must be tile 38 (its footprints go by the id).
    tiles = list(enumerate([("Tile_MobSpawn", 4), ("Tile_MobSpawnDB_KEY_LV", 12), ("Tile_MobSpawnDB_LV", 13),
                            ("Tile_HeroSpawnDB_KEY_LV", 15), ("Tile_EnemySpawnDB_KEY_LV", 16), ("Tile_Hero_In", 1),
                            ("Tile_Hero_Out", 2), ("Tile_SpearField", 10000), ("Tile_FloorSawBlade", 10002),
                            ("Tile_AreaAttack", 10001), ("Tile_FieldCrowdControl", 11000),
                            ("Tile_NPC_SelectShot", 9), ("Tile_NPC_SelectShot_Before", 9001),
                            ("Tile_NPC_ClearBoss", 10), ("Tile_NPC_ClearFinalBoss", 11),
                            ("Tile_NPC_Pub_Bonus_Item", 50000), ("Tile_NPC_Pub_Bonus_Ability", 50001),
                            ("Tile_Room", 14000), ("Tile_RoomCollider", 14001)]))
    tiles.append((38, ("Tile_FieldCrowdControl_Swamp", 11000)))
    # The wall block the Normal stages' room is walled with (a solid obstacle).
    tiles.append((21, ("Tile_Block", 5)))
    # The way down to a stage's next floor (a stage-load tile whose portal loads the next floor).
    tiles.append((22, ("Tile_Stage_Load", 3)))
    for index, (prefab, kind) in tiles:
        row("Map_Object", f"Map_Object_{index}", Index=index, PrefabName=prefab, ObjectType=kind)


# ---------------------------------------------------------------------------------------------
# Rewards, progression, features and mail.
# ---------------------------------------------------------------------------------------------

def reward_list(entries):
    return {"ItemIds": [e[0] for e in entries], "ItemSchema": [e[1] for e in entries],
            "ItemCounts": [e[2] for e in entries]}


def rewards():
    gold, dia, tome, energy, box = ("Item_ETC_Gold", "Item_ETC_Diamond", "Item_ETC_Hero_Exp_0", "Item_ETC_Energy",
                                    "Item_ETC_RandomBox_HeroBox_100")
    e = "Item_ETC"
    week = [(gold, e, 1000), (dia, e, 30), (tome, e, 10), (energy, e, 30), (gold, e, 3000), (dia, e, 50), (box, e, 1)]
    row("Reward_Base", "Reward_Base_7Day", Var_string=js([dict(EventPeriodType="Base", **reward_list(week))]),
        Var_list_int=[], Var_list_float=[], Var_list_string=[])
    month = [week[d % 7] if d % 7 != 6 else (dia, e, 100) for d in range(27)] + [("Costume_2_1002", "Costume", 1)]
    row("Reward_Base", "Reward_Base_28Day", Var_string=js([dict(EventPeriodType="Base", **reward_list(month))]),
        Var_list_int=[], Var_list_float=[], Var_list_string=[])
    steps = [(5, (gold, e, 500)), (10, (tome, e, 5)), (20, (energy, e, 20)), (30, (dia, e, 30)), (60, (box, e, 1))]
    free = reward_list([s[1] for s in steps])
    pass_ = reward_list([(dia, e, 20 * (n + 1)) for n in range(len(steps))])
    row("Reward_Base", "Reward_Base_Connection_Reward_01",
        Var_string=js([dict(EventPeriodType="Base", ConnectionTime=[s[0] for s in steps], **free,
                            ItemIds_BattlePass=pass_["ItemIds"], ItemSchema_BattlePass=pass_["ItemSchema"],
                            ItemCounts_BattlePass=pass_["ItemCounts"])]),
        Var_list_int=[], Var_list_float=[], Var_list_string=[])
    events = [("Reward_Base_Chapter01_Event_01", "Vale Pathfinder", "Clear the stages of the Mossy Vale.",
               range(1, 6), [0, 0, 1, 0, 1]),
              ("Reward_Base_Chapter02_Event_01", "Boss Hunter", "Defeat the bosses of the Mossy Vale.",
               [3, 5], [0, 1])]
    for key, name, description, stages, ad in events:
        short = key[len("Reward_Base_"):]
        missions = [(dia, e, 50) if n % 2 else (gold, e, 2000) for n in range(len(stages))]
        row("Reward_Base", key, Var_string=js([dict(
            EventPeriodType="Base", NameKey=text(f"Name_Event_{short}", name),
            DescriptionKey=text(f"Description_Event_{short}", description), BG=f"Event/BG_Event_{short}",
            **reward_list(missions), ClearType=[1] * len(missions), ClearValue=[["1", str(s)] for s in stages],
            RewardGetType=ad)]), Var_list_int=[], Var_list_float=[], Var_list_string=[AD_EVENT])
    row("Reward_Base", "Reward_Base_BattlePass_1_StartDate", Var_string="2026-01-04T00:00:00", Var_list_int=[],
        Var_list_float=[], Var_list_string=[])
    levels = 30
    row("Reward_Base", "Reward_Base_BattlePass_1", Var_string=js([{
        "Index": 1, "EventPeriodType": "Base", "SeasonDay": 28, "Level": levels,
        "LevelOpen": [min(levels, 5 + day) for day in range(28)], "LevelType": 0, "LevelExp": 100,
        "ItemIds": [gold if n % 2 else tome for n in range(levels)],
        "ItemCounts": [1000 if n % 2 else 5 for n in range(levels)],
        "ItemIds_BattlePass": [dia] * levels, "ItemCounts_BattlePass": [20] * levels,
        "ItemIds_RoyalPass": [box if n % 5 == 4 else dia for n in range(levels)],
        "ItemCounts_RoyalPass": [1 if n % 5 == 4 else 40 for n in range(levels)]}]),
        Var_list_int=[], Var_list_float=[], Var_list_string=[])
    for window, (hours, title) in enumerate([((7, 10), "Morning Rations"), ((12, 14), "Lunch Break"),
                                             ((19, 22), "Evening Feast")]):
        row("Reward_Base", f"Reward_Base_TimeAccess_{window}", Var_int=30, Var_string=energy,
            Var_list_int=list(hours), Var_list_float=[],
            Var_list_string=[text(f"Title_Reward_Base_TimeAccess_{window}", title), "0", "Icons/Items/Icon_Energy"])
    row("Reward_Base", "Reward_Base_Instant_AdsKey", Var_string=AD_INSTANT, Var_list_int=[], Var_list_float=[],
        Var_list_string=[])
    row("Reward_Base", "Reward_Base_Instant_RewardItem", Var_string=gold, Var_int=1000, Var_list_int=[500, 650, 800, 1000],
        Var_list_float=[], Var_list_string=[])
    for name, value in [("HoldingTime", 60), ("CoolTime", 600), ("GetCoolTime", 1800), ("MaxCount", 5)]:
        row("Reward_Base", f"Reward_Base_Instant_{name}", Var_int=value, Var_list_int=[], Var_list_float=[],
            Var_list_string=[])
    row("Reward_Base", "Reward_Base_Instant_Percent", Var_float=0.3, Var_list_int=[], Var_list_float=[],
        Var_list_string=[])

    for level in range(1, 31):
        row("User_Exp", f"User_Exp_{level}", Var_0=float(100 * level + 25 * level * level), Var_1=float(level),
            LvUp_Reward=[dia, energy], LvUp_RewardCount=[20 + level, 10])
    for n, hero in enumerate(HERO_SPECS[:4], start=1):
        row("UserProfile", f"UserProfile_{n}", Index=n, Icon=f"Icons/Hero/Icon_Hero_{hero['name']}",
            NameText_Key=text(f"Name_UserProfile_{n}", hero["name"]),
            DescriptionText_Key=text(f"Description_UserProfile_{n}", f"Own {hero['name']} to use this portrait."),
            OpenType=1 if n > 1 else 0, OpenTypeKey=[hero["key"]] if n > 1 else [], OpenTypeVal=[1] if n > 1 else [])

    row("AutoReward", "AutoReward_Chapter_1", Var_1=[10.0, 20.0, 1.0], Var_2=[4.0, 8.0, 1.0], Var_3=[])
    row("AutoReward", "AutoReward_Time_Limit", Var_0=720, Var_1=[], Var_2=[], Var_3=[])
    row("AutoReward", "AutoReward_IconChange", Var_1=[], Var_2=[], Var_3=[60.0, 240.0],
        Var_5=js([["Icons/AutoReward/Icon_AutoReward_0"], ["Icons/AutoReward/Icon_AutoReward_1"],
                  ["Icons/AutoReward/Icon_AutoReward_2"]]))
    row("AutoReward", "AutoReward_Quick_Loot_Free", Var_0=1, Var_1=[], Var_2=[], Var_3=[])
    row("AutoReward", "AutoReward_Quick_Loot_AD", Var_0=2, Var_1=[], Var_2=[], Var_3=[], Var_5=AD_QUICK_LOOT)
    row("AutoReward", "AutoReward_Quick_Loot_Dia", Var_0=3, Var_1=[50.0, 100.0, 150.0], Var_2=[], Var_3=[])
    row("AutoReward", "AutoReward_Quick_Loot_Cnt", Var_0=6, Var_1=[120.0], Var_2=[], Var_3=[],
        Var_5=js(["AutoReward_Quick_Loot_Free", "AutoReward_Quick_Loot_AD", "AutoReward_Quick_Loot_Dia"]))
    row("AutoReward", "AutoReward_Monster_HpCnt", Var_1=[5.0, 2.0], Var_2=[], Var_3=[])
    row("AutoReward", "AutoReward_MonsterSize_Rate", Var_1=[], Var_2=[], Var_3=[], Var_4=0.8)
    row("AutoReward", "AutoReward_Monster_Cnt", Var_1=[1.0, 2.0, 3.0], Var_2=[3.0, 5.0, 8.0], Var_3=[])

    # The lobby tutorials that play, each with its due rule (check type, [chapter, stage], level),
    # the tutorials whose start drops it, and its script: pictures (0), lines (3), waits for a
    # touch (4), the forced action (5), a stop until an event moves it on (-1), the end (8) and the
    # forced touches (10). A line that tells of a screen comes after the step that leaves that
    # screen open (a step that opens a screen points at once, so no line fits between).
    robot = ["0", "Tutorial/Img_Tutorial_Robot_1", "1"]
    def say(key, english):
        return [(3, [text(key, english)]), (4, ["0"])]
    LOBBY_TUTORIALS.update({
        # A new account's first: due at chapter 1 before any stage is cleared.
        "Tutorial_001_v2": dict(check=1, stage=(1, 0), level=0, when="Reach stage {[0]}-{[1]} for the first steps.", ignore=["Tutorial_001"], script=[
            (0, robot), *say("Tutorial_001_v2_Talk_0", "Welcome, commander! Your heroes are waiting."),
            *say("Tutorial_001_v2_Talk_1", "Tap Start to pick your first stage."),
            (10, ["Tutorial_001_0"]), (10, ["Tutorial_001_1"]),
            # The card's start only moves the script on: the card is still open.
            *say("Tutorial_001_v2_Talk_2", "This is stage 1-1. Its enemies and rewards are shown here."),
            *say("Tutorial_001_v2_Talk_3", "Next comes your team. Tap its Start to fight!"),
            (10, ["Tutorial_001_2"]), (8, [])]),
        # The nickname prompt once the first stage is cleared.
        "Tutorial_006": dict(check=3, stage=(1, 0), level=0,
                             when="Clear stage {[0]}-{[1]} and pass level {[2]} to choose a nickname.", ignore=["Tutorial_007"], script=[
            (0, robot), *say("Tutorial_006_Talk_0", "Well fought! Now tell us what to call you."),
            (5, []), (-1, []),
            *say("Tutorial_006_Talk_1", "A fine name. Let the adventure begin!"), (8, [])]),
        # Hero growth once auto equip opens: equip the first hero, level it nine times, a reward,
        # the fifth hero levelled ten times and promoted, a second reward.
        "Tutorial_004_v2": dict(check=1, stage=(1, 2), level=0, when="Clear stage {[0]}-{[1]} to grow your heroes.",
                                ignore=[], script=[
            (0, robot), *say("Tutorial_004_v2_Talk_0", "Heroes grow stronger with gear and levels. Let me show you."),
            (5, []), (10, ["Tutorial_004_v2_0"]),
            *say("Tutorial_004_v2_Talk_1", "Here are all your heroes. Pick your first one."),
            (10, ["Tutorial_004_v2_1"]),
            *say("Tutorial_004_v2_Talk_2", "Open the equipment tab and let the hero gear up at once."),
            (10, ["Tutorial_004_v2_2"]), (10, ["Tutorial_004_v2_3"]),
            *say("Tutorial_004_v2_Talk_3", "Now level the hero up. Fill the bar for a reward!"),
            *[(10, [f"Tutorial_004_v2_{n}"]) for n in range(4, 14)],
            *say("Tutorial_004_v2_Talk_4", "Well done! Here is your reward."),
            (10, ["Tutorial_004_v2_14"]),
            *say("Tutorial_004_v2_Talk_5", "New recruits have joined you. Let us grow one of them too."),
            *[(10, [f"Tutorial_004_v2_{n}"]) for n in range(15, 26)],
            *say("Tutorial_004_v2_Talk_6", "Level 10 is a limit: promote the hero to go beyond it."),
            (10, ["Tutorial_004_v2_26"]),
            *say("Tutorial_004_v2_Talk_7", "Your heroes have grown. Take this for your trouble!"),
            (10, ["Tutorial_004_v2_27"]), (8, [])]),
        # The line-up once stage 1-1 is cleared: the node of 1-2, its card, the granted hero
        # picked into the team, a formation drag and the start.
        "Tutorial_002_v2": dict(check=1, stage=(1, 1), level=0, when="Clear stage {[0]}-{[1]} to learn the line-up.",
                                ignore=["Tutorial_002"], script=[
            (0, robot), *say("Tutorial_002_v2_Talk_0", "Stage 1-2 is open. Let's get your team ready first."),
            (10, ["Tutorial_002_0"]),
            *say("Tutorial_002_v2_Talk_1", "Tap Start to set up your line-up."),
            # The line-up opens with the step that points at the new hero in it.
            (10, ["Tutorial_002_1"]), (10, ["Tutorial_002_2"]),
            *say("Tutorial_002_v2_Talk_2", "Nia has joined you! She is in the team now."),
            *say("Tutorial_002_v2_Talk_3", "Drag a hero onto another slot to change the formation."),
            (10, ["Tutorial_002_3"]),
            *say("Tutorial_002_v2_Talk_4", "Well placed. Tap Start to fight!"),
            (10, ["Tutorial_002_4"]), (8, [])]),
        # The idle-hunting reward once stage 1-2 is cleared, then the node of 1-3, its card and
        # the start.
        "Tutorial_003_v2": dict(check=1, stage=(1, 2), level=0, when="Clear stage {[0]}-{[1]} to collect idle rewards.",
                                ignore=["Tutorial_003"], script=[
            (0, robot), (5, []),
            *say("Tutorial_003_v2_Talk_0", "Your heroes keep hunting while you are away. Let's collect what they found."),
            (10, ["Tutorial_003_0"]), (10, ["Tutorial_003_1"]), (10, ["Tutorial_003_2"]),
            *say("Tutorial_003_v2_Talk_1", "Idle rewards pile up over time. Come back often to collect them!"),
            # The node's tap opens the card: its line comes over the card, before the hand on its start.
            (10, ["Tutorial_003_3"]),
            *say("Tutorial_003_v2_Talk_2", "Stage 1-3 is next. Tap Start when you are ready."),
            (10, ["Tutorial_003_4"]), (10, ["Tutorial_003_5"]), (8, [])]),
        # The free hero box once stage 1-3 is cleared: the shop, the box's cell, its free buy, the
        # wait until the shop is enabled again after the draw, then the node of 1-4, its card and
        # the start.
        "Tutorial_005_v3": dict(check=1, stage=(1, 3), level=0, when="Clear stage {[0]}-{[1]} to recruit a hero for free.",
                                ignore=["Tutorial_005_v2"], script=[
            (0, robot), *say("Tutorial_005_v3_Talk_0", "New heroes can be recruited in the shop. Let's take a look!"),
            (10, ["Tutorial_005_0"]), (10, ["Tutorial_005_1"]),
            *say("Tutorial_005_v3_Talk_1", "Your first hero box is free. Open it!"),
            (10, ["Tutorial_005_2"]), (5, []),
            *say("Tutorial_005_v3_Talk_2", "A new hero answered the call! Back to the map to try them out."),
            (10, ["Tutorial_005_4"]),
            *say("Tutorial_005_v3_Talk_3", "Stage 1-4 awaits. Tap it to see what lies ahead."),
            (10, ["Tutorial_005_5"]), (10, ["Tutorial_005_6"]),
            *say("Tutorial_005_v3_Talk_4", "Next comes your team. Tap its Start to fight!"),
            (10, ["Tutorial_005_7"]), (8, [])]),
        # Its predecessor, kept playable but offered by no rule: the same steps without the wait.
        "Tutorial_005_v2": dict(offered=False, check=1, stage=(1, 3), level=0, when="", ignore=["Tutorial_005_v3"], script=[
            (0, robot), *say("Tutorial_005_v3_Talk_0", "New heroes can be recruited in the shop. Let's take a look!"),
            (10, ["Tutorial_005_0"]), (10, ["Tutorial_005_1"]),
            *say("Tutorial_005_v3_Talk_1", "Your first hero box is free. Open it!"),
            (10, ["Tutorial_005_2"]),
            *say("Tutorial_005_v3_Talk_2", "A new hero answered the call! Back to the map to try them out."),
            (10, ["Tutorial_005_4"]),
            *say("Tutorial_005_v3_Talk_3", "Stage 1-4 awaits. Tap it to see what lies ahead."),
            (10, ["Tutorial_005_5"]), (10, ["Tutorial_005_6"]),
            *say("Tutorial_005_v3_Talk_4", "Next comes your team. Tap its Start to fight!"),
            (10, ["Tutorial_005_7"]), (8, [])]),
        # The advance once it opens: a name first, then one advance of the grade-2 copies granted.
        # Due exactly when the advance tab's lock opens (stage 1-3 cleared, level 10 passed). The
        # starting hero, hero index 0, is of the first grade, which the advance tab never lists, so
        # the step that points at it passes; the first copy granted is then picked as the hero to
        # advance and the second as its material.
        "Tutorial_007": dict(check=3, stage=(1, 2), level=11, when="Clear the stage after {[0]}-{[1]} and reach level {[2]} to advance heroes.",
                             ignore=[], script=[
            (0, robot), *say("Tutorial_007_Talk_0", "You are making a name for yourself. Confirm what we call you."),
            (5, []),
            *say("Tutorial_007_Talk_1", "Two more copies of Nia have arrived. Let us advance one of them!"),
            (10, ["Tutorial_007_0"]), (10, ["Tutorial_007_1"]),
            *say("Tutorial_007_Talk_2", "Pick one copy to advance, then the other as its material."),
            (10, ["Tutorial_007_2"]), (10, ["Tutorial_007_3"]), (10, ["Tutorial_007_4"]),
            (10, ["Tutorial_007_5"]), (10, ["Tutorial_007_6"]),
            *say("Tutorial_007_Talk_3", "A higher grade means a stronger hero."), (8, [])]),
        # The dissolution once it opens, with the spare hero granted for it.
        # Due exactly when the dissolution tab's lock opens (level 15 passed).
        "Tutorial_008": dict(check=2, stage=(1, 0), level=16, when="Reach level {[0]} to dissolve heroes.",
                             ignore=[], script=[
            (0, robot), *say("Tutorial_008_Talk_0", "A spare hero can be dissolved into hero coins and gold."),
            (5, []), (10, ["Tutorial_008_0"]), (10, ["Tutorial_008_1"]),
            *say("Tutorial_008_Talk_1", "Select the hero you were just given."),
            (10, ["Tutorial_008_2"]), (10, ["Tutorial_008_3"]), (10, ["Tutorial_008_4"]),
            *say("Tutorial_008_Talk_2", "Dissolve heroes you do not need to grow the others."), (8, [])]),
    })
    features = [("SystemOpen_NextStage", "Tutorial_001", 1, (1, 1), 0, "the next stage"),
                ("SystemOpen_AutoBattle", "Tutorial_002", 1, (1, 2), 0, "auto battle"),
                ("SystemOpen_AutoEquip", "Tutorial_003", 1, (1, 2), 0, "auto equip"),
                ("SystemOpen_TeamPlace", "Tutorial_004", 1, (1, 1), 0, "party placement"),
                ("SystemOpen_TeamSetting", "Tutorial_005", 1, (1, 3), 0, "party setup"),
                ("SystemOpen_Levelup", "Tutorial_006", 1, (1, 1), 0, "hero level-up"),
                ("SystemOpen_Shop", "Tutorial_007", 1, (1, 2), 0, "the shop"),
                ("SystemOpen_Upgrade", "Tutorial_008", 3, (1, 3), 10, "hero advance"),
                ("SystemOpen_Dissolution", "Tutorial_009", 2, (1, 1), 15, "hero dissolution"),
                ("SystemOpen_Nickname", "Tutorial_004_v2", 1, (1, 1), 0, "nicknames"),
                ("SystemOpen_BattlePass", "Tutorial_005_v2", 1, (1, 5), 0, "the battle pass"),
                ("SystemOpen_Survey_01", "Tutorial_001_v2", 1, (1, 5), 0, "the first survey"),
                ("SystemOpen_Survey_02", "Tutorial_002_v2", 0, (1, 5), 0, "the second survey"),
                ("SystemOpen_Ingame_001", "Tutorial_003_v2", 1, (1, 1), 0, "card choices"),
                ("SystemOpen_Ingame_002", "Tutorial_005_v3", 4, (1, 4), 20, "the pub")]
    row("SystemOpen", "SystemOpen_Tutorial_Off", CheckType=0, StageLV=[1, 0], DisplayType=0, HeroLV=0,
        DescriptionText=text("Description_SystemOpen_Tutorial_Off", "Not offered yet (stage {[0]}-{[1]})."))
    for key, tutorial, check, stage, level, what in features:
        # The lock fills the localiser's numbered places: the level, or the chapter and stage.
        if check == 2:
            english = "Reach level {[0]} to unlock " + what + "."
        elif check == 3:
            # Both tests: the chapter, the stage and the level to pass.
            english = "Clear stage {[0]}-{[1]} and pass level {[2]} to unlock " + what + "."
        elif check == 4:
            english = "Clear stage {[0]}-{[1]} or pass level {[2]} to unlock " + what + "."
        else:
            english = "Clear stage {[0]}-{[1]} to unlock " + what + "."
        row("SystemOpen", key, CheckType=check, StageLV=list(stage), TutorialKey=tutorial, DisplayType=1,
            DescriptionText=text(f"Description_{key}", english), HeroLV=level)
        grants = {"Tutorial_001": [("Item_ETC", "Item_ETC_Gold", 500.0)],
                  "Tutorial_006": [("Item_ETC", "Item_ETC_Hero_Exp_0", 20.0), ("Item_ETC", "Item_ETC_Gold", 1000.0)],
                  # Hero growth: four heroes so that a fifth hero stands at index 4, what two
                  # series of level-ups and a promotion cost, and the diamonds its bar fills toward
                  # (the last entry, which the bar shows).
                  "Tutorial_004_v2": [("Costume", "Costume_1_1005", 4.0), ("Item_ETC", "Item_ETC_Hero_Exp_0", 400.0),
                                      ("Item_ETC", "Item_ETC_Gold", 24000.0), ("Item_ETC", "Item_ETC_Diamond", 100.0)],
                  # The advance: two copies of a grade-2 hero, one advanced with the other as its
                  # material, and what a grade-2 advance costs.
                  "Tutorial_007": [("Costume", "Costume_2_1020", 2.0), ("Item_ETC", "Item_ETC_Gold", 10000.0),
                                   ("Item_ETC", "Item_ETC_Hero_Exp_1", 20.0), ("Item_ETC", "Item_ETC_Diamond", 300.0)],
                  # The dissolution: one spare hero to dissolve.
                  "Tutorial_008": [("Costume", "Costume_1_1005", 1.0)],
                  # The line-up: the hero the player places.
                  "Tutorial_002_v2": [("Costume", "Costume_2_1020", 1.0)]}.get(tutorial, [])
        item_lists = ([g[0] for g in grants], [g[1] for g in grants], [g[2] for g in grants])
        if tutorial == "Tutorial_005":
            # Never played: its hero list names the hero box's heroes, which the box tutorial's
            # first step counts as met; no counts, so a start of it grants nothing.
            item_lists = (["Costume"] * len(SUMMON_HEROES), list(SUMMON_HEROES), [])
        played = LOBBY_TUTORIALS.get(tutorial)
        if played and played.get("offered", True):
            # A tutorial the lobby plays is due by a rule of its own, not by the feature's lock.
            open_key = f"SystemOpen_{tutorial}"
            row("SystemOpen", open_key, CheckType=played["check"], StageLV=list(played["stage"]), TutorialKey=tutorial,
                DisplayType=0, HeroLV=played["level"],
                DescriptionText=text(f"Description_{open_key}", played["when"]))
            script = js([{"ActionType": a[0], "ActionData": a[1]} for a in played["script"]])
            ignore = played["ignore"]
        elif played:
            # Kept playable (a debug entry, a server start) but offered by no rule.
            open_key = "SystemOpen_Tutorial_Off"
            script = js([{"ActionType": a[0], "ActionData": a[1]} for a in played["script"]])
            ignore = played["ignore"]
        else:
            # The other tutorials are no candidates (their rule checks nothing): their steps are
            # not played yet.
            open_key, script, ignore = "SystemOpen_Tutorial_Off", "0", []
        row("Tutorial", tutorial, SystemOpenKey=open_key, TutorialScript=script,
            Tutorial_Item_Schema=item_lists[0], Tutorial_Item_Key=item_lists[1],
            Tutorial_Item_Count=item_lists[2], IgnoreTutorial_Key=ignore, MaxPlayableAppVersion=0)

    for n, (question, point) in enumerate([("Are you enjoying the game so far?", 1),
                                           ("Are the stages too hard?", 2),
                                           ("Would you recommend the game to a friend?", 1)]):
        key = f"Survey_01_{n:02d}"
        row("Survey", key, Group=1, Survey_DescriptionText=text(f"Description_{key}", question), PointType=point,
            ItemID="Item_ETC_Diamond", ItemCount=10)

    for key, tab, hold, name, icon in [("MailBox_0_1", 0, 168, "A gift for you", "Mail/Icon_Mail_Gift"),
                                       ("MailBox_1_1", 1, 720, "Notice", "Mail/Icon_Mail_Notice"),
                                       ("MailBox_1_3", 1, 720, "Shop delivery", "Mail/Icon_Mail_Shop"),
                                       ("MailBox_2_1", 2, 336, "Event reward", "Mail/Icon_Mail_Event")]:
        row("MailBox", key, TabType=tab, MaxMailCount=100, HoldTime=hold, IsGetAll=1, Icon=icon,
            Name=text(f"Name_{key}", name))


# ---------------------------------------------------------------------------------------------
# Inventory and shop.
# ---------------------------------------------------------------------------------------------

SHOP_TABS = [(0, "Shop"), (10, "Packages"), (40, "Energy"), (42, "Gold")]
SHOP_GROUPS = [(10, "Hero Summons", "B46CFF", "Icon_Shop_Group_Hero"),
               (20, "Equipment", "3FA9F5", "Icon_Shop_Group_Equip"),
               (30, "Packages", "FFB400", "Icon_Shop_Group_Package"),
               (40, "Diamonds", "4CD964", "Icon_Shop_Group_Diamond")]


def shop():
    row("Inventory_Base", "Inventory_Base_FullWarning", Var_0=0.9, Var_1=[])
    for tab, (base, step, cost, cost_up, most) in enumerate([(100, 10, 50, 10, 10), (100, 10, 50, 10, 10),
                                                            (200, 20, 50, 10, 5), (50, 5, 100, 20, 10)]):
        row("Inventory", f"Inventory_{tab}", BaseInventoryCount=base, BuyInventoryCount=step,
            BuyInventoryCountCost_Base=cost, BuyInventoryCountCost_LVUp=cost_up, BuyMaxCount=most)

    setting = js({"IconName": "0", "IconScale": 1.0, "BG": "0", "BG_Pattern": "0", "Effect": "0",
                  "SubDescriptionKey": "0"})

    def product(key, tab, group, order, name, description, price_kind, price, items=(), box="0", **cells):
        short = key[len("Shop_"):]
        values = dict(OS_ID=[0], Server_ID_List=list(range(SERVERS)), OpenType=0, OpenCondition="[]",
                      PrefabName="UI_Shop_Item_Cell", PrefabBG="BG_Shop_Cell_01", PrefabBG_Pattern="0",
                      NameText_Key=text(f"Name_{key}", name), DescriptionText_Key=text(f"Description_{key}",
                                                                                       description),
                      MailBoxTitleKey=text("Mail_Title_Shop", "Your purchase"),
                      MailBoxMessageKey=text("Mail_Message_Shop", "Thank you for your purchase!"),
                      ItemIcon=f"Shop/Icon_Shop_{short}", ItemIconPosition=[0.0, 20.0], ItemIconScale=1.0,
                      ShopType=tab, GroupType=group, TabTypeItemIndex=order, ShopItemSize=1.0, PackageType=0,
                      VIP_GetEXP=0.0, UseGoodsType=price_kind, UseGoodsCount=float(price), InApp_Sale=0.0,
                      InApp_SaleDescription="0", ShopItem_ChangeType=0,
                      ShopItem_ChangeItem="0", BuyType=0, BuyCount=0, SoldOutViewType=1, FlatRate=0,
                      BuyType2_WaitingTime=0, LimitedPeriodSeason=0, BuyType6_LimitedPeriod=[0, 0],
                      Get_ETC_Item_Box_Key=box, Get_Item_List=[i[0] for i in items] or ["0"],
                      Get_ItemCount_List=[float(i[1]) for i in items] or [0.0], Get_Item_Piece=0,
                      FlatRate_DayCount=0, FlatRate_Get_Item_List=["0"], FlatRate_Get_ItemCount_List=[0.0],
                      PostType=1, AD_MovieID="0", CombineVisible=1, CombineButton=[], MiniShopSticker=0,
                      Specific_Popup="0", OpenDuration=0, ShowWhenTurnOn=0,
                      PopupPrefabName="UI_Popup_Shop_Description_Halvane_Normal", PopupPrefabSetting=setting,
                      Get_ItemSchema_List=[("Costume" if i[0].startswith("Costume_") else "Item_ETC") for i in items]
                      or ["0"])
        values.update(cells)
        row("Shop", key, **values)

    # The tutorial's first summon: free, once, in its own group.
    product("Shop_HeroBox_100", 0, 20, 1, "Hero Summon", "Summons one hero.", 0, 0,
            box="Item_ETC_RandomBox_HeroBox_100", BuyType=1, BuyCount=1, SoldOutViewType=0,
            Specific_Popup="UI_Popup_RandomBox_Costume")
    product("Shop_EquipBox_100", 0, 20, 2, "Equipment Chest", "Holds one piece of equipment.", 3, 200,
            box="Item_ETC_RandomBox_EquipBox_100", Specific_Popup="UI_Popup_RandomBox_Equipment")
    product("Shop_Starter_Package", 0, 30, 1, "Starter Package", "Everything a new adventurer needs.", 3, 500,
            items=[("Item_ETC_Gold", 20000), ("Item_ETC_Hero_Exp_0", 50), ("Item_ETC_Energy", 60)], PackageType=1,
            BuyType=1, BuyCount=1, SoldOutViewType=0, ShowWhenTurnOn=2, ShopItemSize=2.0,
            PopupPrefabName="UI_Popup_Shop_Description_Halvane_Detail", MiniShopSticker=3)
    product("Shop_EmptySlot_1", 0, 30, 2, "Empty", "An empty slot.", 0, 0, PrefabName="0", ItemIcon="0")
    product("Shop_Time_Limited_Package_1", 0, 30, 3, "Adventurer's Bundle", "A bundle for a limited time.", 3, 300,
            items=[("Item_ETC_Diamond", 300), ("Item_ETC_RandomBox_HeroBox_100", 1)],
            box="Item_ETC_RandomBox_HeroBox_100", PackageType=1, BuyType=1, BuyCount=1, SoldOutViewType=0,
            OpenDuration=72, ShowWhenTurnOn=1, PopupPrefabName="UI_Popup_Shop_Description_Halvane_Limited_1")
    product("Shop_Dia_100", 0, 40, 1, "Diamond Pouch", "Fifty diamonds for mileage.", 6, 100,
            items=[("Item_ETC_Diamond", 50)], BuyType=3, BuyCount=5)
    product("Shop_Energy_100", 40, 10, 1, "Energy Drink", "Restores 30 energy.", 3, 50,
            items=[("Item_ETC_Energy", 30)], BuyType=3, BuyCount=5)
    product("Shop_Gold_AD_100", 42, 10, 1, "Free Gold", "Watch an ad for gold.", 1, 0,
            items=[("Item_ETC_Gold", 1000)], BuyType=3, BuyCount=3, AD_MovieID=AD_SHOP_GOLD)
    product("Shop_Gold_100", 42, 10, 2, "Gold Sack", "5,000 gold.", 3, 100, items=[("Item_ETC_Gold", 5000)])
    product("Shop_Gold_101", 42, 10, 3, "Gold Chest", "25,000 gold.", 3, 450, items=[("Item_ETC_Gold", 25000)])
    # The package tab: every price kind and limit, a combined cell, a three-unit cell, a flat-rate
    # and a timed product. The combined cell sells the two hero boxes below, which no tab lists.
    hero_box = dict(box="Item_ETC_RandomBox_HeroBox_100", Specific_Popup="UI_Popup_RandomBox_Costume", PrefabName="0")
    product("Shop_HeroBox_1", 99, 10, 1, "Hero Summon", "Summons one hero.", 3, 300, **hero_box)
    product("Shop_HeroBox_11", 99, 10, 2, "Hero Summon x11", "Summons eleven heroes.", 3, 3000,
            **dict(hero_box, box="Item_ETC_RandomBox_HeroBox_11"))
    detail = "UI_Popup_Shop_Description_Halvane_Detail"
    window = [260101, 301231]
    product("Shop_Package_HeroBox_Combine", 10, 10, 1, "Hero Summons", "One or eleven heroes.", 3, 300,
            ShopItemSize=2.0, PrefabName="UI_Shop_Item_Cell_Combine", CombineButton=["Shop_HeroBox_1",
                                                                                       "Shop_HeroBox_11"],
            Specific_Popup="UI_Popup_RandomBox_Costume")
    product("Shop_Package_Free_Daily", 10, 10, 2, "Daily Gift", "A free gift every day.", 0, 0,
            items=[("Item_ETC_Gold", 500)], BuyType=3, BuyCount=1)
    product("Shop_Package_Grand", 10, 30, 1, "Grand Package", "Twice the worth, twice a month.", 3, 1200,
            items=[("Item_ETC_Diamond", 1000), ("Item_ETC_Gold", 50000)], ShopItemSize=3.0,
            PrefabName="UI_Shop_Item_Cell_Size_3", BuyType=5, BuyCount=2, InApp_Sale=2.0, PackageType=1,
            MiniShopSticker=3, PopupPrefabName=detail)
    product("Shop_Package_Weekly_Gold", 10, 30, 2, "Weekly Gold", "Gold at a weekly discount.", 4, 25000,
            items=[("Item_ETC_Diamond", 100)], BuyType=4, BuyCount=3, InApp_Sale=0.3,
            InApp_SaleDescription=text("UI_Shop_Item_SaleDescription", "Limited-time discount"))
    product("Shop_Package_Ad_Wait", 10, 30, 3, "Video Reward", "Watch a video, then wait an hour.", 7, 0,
            items=[("Item_ETC_Gold", 2000)], BuyType=2, BuyCount=10, BuyType2_WaitingTime=60,
            AD_MovieID=AD_SHOP_GOLD)
    product("Shop_Package_Mileage_Once", 10, 30, 4, "Mileage Pack", "Once, for mileage points.", 6, 500,
            items=[("Item_ETC_Hero_Exp_0", 100)], BuyType=1, BuyCount=1, SoldOutViewType=0, InApp_Sale=1.5,
            PopupPrefabName=detail)
    product("Shop_Package_FlatRate", 10, 30, 5, "Monthly Diamonds", "100 diamonds a day for 30 days.", 3, 980,
            items=[("Item_ETC_Diamond", 300)], FlatRate=1, FlatRate_DayCount=30,
            FlatRate_Get_Item_List=["Item_ETC_Diamond"], FlatRate_Get_ItemCount_List=[100.0],
            PopupPrefabName="UI_Popup_Shop_Description_Halvane_FlatRate")
    product("Shop_Package_Season_Daily", 10, 40, 1, "Season Daily", "Twice a day this season.", 3, 150,
            items=[("Item_ETC_Energy", 30)], BuyType=6, BuyCount=2, BuyType6_LimitedPeriod=window)
    product("Shop_Package_Season_Window", 10, 40, 2, "Season Offer", "On sale this season.", 4, 5000,
            items=[("Item_ETC_Hero_Exp_1", 20)], BuyType=7, BuyType6_LimitedPeriod=window)
    product("Shop_Package_Season_Total", 10, 40, 3, "Season Bundle", "Three this season.", 3, 600,
            items=[("Item_ETC_Diamond", 200)], BuyType=8, BuyCount=3, BuyType6_LimitedPeriod=window,
            PopupPrefabName=detail)
    product("Shop_Package_Timed", 10, 40, 4, "Flash Offer", "Two days from the first look.", 3, 400,
            items=[("Item_ETC_Diamond", 500)], BuyType=1, BuyCount=1, OpenDuration=48,
            PopupPrefabName="UI_Popup_Shop_Description_Halvane_Limited_1")
    product("Shop_Package_Closed", 10, 40, 5, "Coming Soon", "Not for sale yet.", 5, 0)
    product("Shop_Package_Materials", 10, 40, 6, "Material Crate", "Growth materials by the count.", 4, 8000,
            items=[("Item_ETC_Hero_Exp_0", 40), ("Item_ETC_Hero_Exp_1", 10), ("Item_ETC_Hero_Exp_0", 20)],
            BuyType=3, BuyCount=2, PopupPrefabName="UI_Popup_Shop_Description_Halvane_Detail_2")
    for tab, name in SHOP_TABS:
        text(f"UI_Shop_Tab_{tab}", name)
    for group, name, *_ in SHOP_GROUPS:
        text(f"UI_Shop_Group_{group}", name)


# ---------------------------------------------------------------------------------------------
# The global constants.
# ---------------------------------------------------------------------------------------------

def difficulties(rates):
    """A per-difficulty rate list: past the authored ones each difficulty grows by the last step."""
    out = list(rates)
    while len(out) < STAGE_DIFFICULTIES:
        out.append(round(out[-1] + (out[-1] - out[-2]), 4))
    return out


def default_room():
    """The room every Normal stage plays, as the map tool writes it from content/maps (Base64 of its
    MessagePack record); the content build fails when the sheet and the authored room disagree."""
    maps = Path(TOOL).with_name("halvane-maps")
    room = ROOT / "content/maps/rooms/MapData_NormalStage_Base.json"
    return subprocess.run([str(maps), "room", str(room), "--sheets", str(ROOT / "content/balance")], check=True,
                          capture_output=True, text=True).stdout.strip()


def game_base():
    g = "Game_Base_"

    def gb(name, **cells):
        values = dict(Var_0=0, Var_1=0.0, Var_2=[], Var_3=[], Var_4=[], Var_5="")
        values.update(cells)
        row("Game_Base", g + name, **values)

    def ad(name, periods, views, minutes, replaces=0, **cells):
        gb(name, Var_0=replaces, Var_2=[periods, views, minutes], **cells)

    gb("AD_Interstitial_NormalStage", Var_2=[3, 6])
    ad("AD_Movie_2xChapterStarReward", 1, 3, 60, 1)
    ad("AD_Movie_2xGameResultReward", 3, 3, 60, 1)
    ad("AD_Movie_5xGameResultRetryReward", 3, 2, 60, 1)
    ad("AD_Movie_2xSpeedInGamePlay", 2, 1, 120, 30)
    ad("AD_Movie_Ability", 3, 3, 30, 1)
    ad("AD_Movie_Hero_Resurrection", 3, 2, 30, 1)
    ad("AD_Movie_MainMenuADBox_0", 2, 2, 120, 1)
    for name in [AD_PUB_BONUS, AD_SHOP_GOLD, AD_QUICK_LOOT, AD_INSTANT, AD_EVENT]:
        ad(name[len(g):], 3, 2, 60, 1)
    gb("AD_Movie_WaitingTime", Var_1=180.0)
    gb("AutoPlay_EXP_Base", Var_0=100)
    gb("AutoPlay_EXP_Up", Var_0=50)
    gb("AutoPlay_LvMax", Var_0=30)
    gb("AutoPlay_Time_Base", Var_0=60)
    gb("AutoPlay_Time_Up", Var_0=5)
    gb("ChapterOpen", Var_5=js([{"Version": 0, "Datas": [1]}]))
    gb("CommentReward", Var_0=50)
    gb("Common_Grade_JewelImage", Var_2=list(range(1, 7)), Var_3=[f"Img_Grade_Jewel_{n}" for n in range(1, 7)])
    gb("Common_Grade_Text_Color", Var_3=GRADE_COLOURS)
    gb("Costume_Change_Material_0", Var_3=["Item_ETC_Gold"] * 7, Var_4=[0.0, 1000.0, 2000.0, 4000.0, 8000.0,
                                                                        16000.0, 32000.0])
    gb("Costume_Change_Material_1", Var_3=["Item_ETC_Hero_Coin"] * 7, Var_4=[0.0, 5.0, 10.0, 20.0, 40.0, 80.0,
                                                                            160.0])
    gb("DemoMap_HP_Rate", Var_2=[1, 1, 2, 2, 3, 3, 4])
    gb("Energy_ChargeDelayTime", Var_0=300)
    gb("Energy_ChargeMaxCount", Var_0=60)
    gb("FX_Mon_Summon_Grade", Var_3=["FX_Mon_Summon_Normal"] * 3 + ["FX_Mon_Summon_Rare", "FX_Mon_Summon_MiddleBoss",
                                                                    "FX_Mon_Summon_Boss", "FX_Mon_Summon_Boss"])
    gb("Grade", Var_0=4)
    gb("HPRecoveryTic", Var_1=0.5)
    gb("Hero_Resurrection_ChapterCountMax", Var_2=[1] * STAGE_TYPES)
    gb("Hero_Resurrection_ChapterCountMax_AD", Var_2=[1] * STAGE_TYPES)
    gb("Hero_Resurrection_Diamond_Base", Var_2=[50] * STAGE_TYPES)
    gb("Hero_Resurrection_Diamond_Up", Var_2=[50] * STAGE_TYPES)
    gb("Hero_Resurrection_InvincibleTime", Var_2=[3] * STAGE_TYPES)
    gb("Hero_Resurrection_WaitingTime", Var_2=[10] * STAGE_TYPES)
    gb("InGamePrepare_Grade_Text_Color", Var_3=["5A5A5A", "5A5A5A", "2E7D32", "1565C0", "6A1B9A", "E65100",
                                                "B71C1C"])
    tags = [("Element", "Each hero fights with an element; elements strengthen and weaken one another."),
            ("Class", "A hero's class decides what the hero may equip."),
            ("AttackType", "Melee, ranged or magic: how a hero deals damage.")]
    gb("Info_Tag", Var_3=[t for t, _ in tags])
    gb("Info_Description", Var_3=[text(f"Info_Description_{t}", d) for t, d in tags])
    gb("MainMenu_Button_RecommendedPackage", Var_3=["Shop_Starter_Package", "Shop_Time_Limited_Package_1"],
       Var_5=js(["Shop/Icon_Shop_Starter_Package", "Shop/Icon_Shop_Time_Limited_Package_1"]), Var_4=[1.0, 1.0],
       Var_2=[1, 1])
    gb("MapData_NormalStageDefault", Var_5=default_room())
    gb("NormalStage_ClearRewardOpenDifficultyType", Var_2=[1, 1, 1, 1] + [0] * (DIFFICULTIES - 4))
    for name, rates in [("MobATK", [1.0, 1.5, 2.2, 3.2]), ("MobDEF", [1.0, 1.3, 1.8, 2.5]),
                        ("MobHP", [1.0, 1.8, 2.8, 4.0]), ("MobEXP", [1.0, 1.3, 1.6, 2.0]),
                        ("MobGold", [1.0, 1.2, 1.5, 2.0])]:
        rates = rates + [rates[-1] + 0.5 * (n + 1) for n in range(DIFFICULTIES - len(rates))]
        gb(f"NormalStage_Info_AutoBalance_{name}", Var_4=floats(rates))
    gb("NormalStage_Info_Elemental", Var_3=[js([[1, 3]])])
    # One range per region, each holding its region's default server (Korea 0, North America
    # 10000, Japan 20000, China 30000) and four open servers from its first.
    gb("ServerChange", Var_3=[js([first, first + 9999]) for first in (0, 10000, 20000, 30000)], Var_0=4,
       Var_4=[4.0] * SERVERS)
    gb("Shop_CheckOpenDuration", Var_3=["Shop_Time_Limited_Package_1", "Shop_Package_Timed"])
    gb("Shop_Group_Array", Var_3=[js([group for group, *_ in SHOP_GROUPS])] * SERVERS)
    gb("Shop_Group_ImageColor", Var_2=[group for group, *_ in SHOP_GROUPS], Var_3=[c for _, _, c, _ in SHOP_GROUPS])
    gb("Shop_Group_ImageType", Var_2=[group for group, *_ in SHOP_GROUPS], Var_3=[i for *_, i in SHOP_GROUPS])
    gb("Shop_Group_Localizing", Var_2=[group for group, *_ in SHOP_GROUPS],
       Var_3=[f"UI_Shop_Group_{group}" for group, *_ in SHOP_GROUPS])
    gb("Shop_LimitedEvent_New", Var_2=[0] * 8)
    gb("Shop_RecommendPackage", Var_3=["Shop_Starter_Package"] * SERVERS)
    gb("Shop_Tab_Array", Var_3=[js([tab for tab, _ in SHOP_TABS])] * SERVERS)
    gb("Shop_Tab_Localizing", Var_2=[tab for tab, _ in SHOP_TABS], Var_3=[f"UI_Shop_Tab_{tab}" for tab, _ in SHOP_TABS])
    gb("StagePerChapter", Var_2=[STAGES])
    # The first questionnaire is due once chapter 1's last stage is cleared: [chapter, stage, group].
    gb("Survey_01", Var_2=[1, STAGES, 1])
    gb("UpdateReward", Var_0=100)


# ---------------------------------------------------------------------------------------------

def sheet_text(rows):
    """A sheet laid out like its workbook: one row per block, one cell per line, lists inline."""
    def cell(value):
        return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    blocks = []
    for key, columns in rows.items():
        lines = [f"    {cell(name)}: {cell(value)}" for name, value in columns.items()]
        blocks.append(f"  {cell(key)}: {{\n" + ",\n".join(lines) + "\n  }")
    return "{\n" + ",\n".join(blocks) + "\n}\n"


def temple():
    """The temple stage (chapter 1, stage 8): one authored floor (content/maps/floors), stage 1's tuning
    and monsters, its own theme."""
    stage = OrderedDict(SHEETS["NormalStage"]["Chapter1_Stage1"])
    stage["MapData"] = js([["MapData_Chapter1_Stage8_Floor_1"]])
    SHEETS["NormalStage"]["Chapter1_Stage8"] = stage
    mobs = OrderedDict(SHEETS["MapTool_Mob"]["Chapter1_Stage1_MapTool_Mob"])
    mobs["StageTheme"] = 2
    SHEETS["MapTool_Mob"]["Chapter1_Stage8_MapTool_Mob"] = mobs


def plaza():
    """The plaza's floor row (NormalStage_1, which the plaza's and the battle royal's stage records read):
    stage 1's tuning on one authored open square without monsters (content/maps/floors: the plaza is stage 1 of
    chapter 0, whose map-tool row its floor names)."""
    stage = OrderedDict(SHEETS["NormalStage"]["Chapter1_Stage1"])
    stage["MapData"] = js([["MapData_Chapter0_Stage1_Floor_1"]])
    stage["FieldBoss"] = "0"
    SHEETS["NormalStage"]["NormalStage_1"] = stage
    tool = OrderedDict(SHEETS["MapTool_Mob"]["Chapter1_Stage1_MapTool_Mob"])
    for column in tool:
        if column.endswith("_ID"):
            tool[column] = "0"
    SHEETS["MapTool_Mob"]["Chapter0_Stage1_MapTool_Mob"] = tool


def write():
    stats()
    status_effects()
    heroes()
    items()
    monsters()
    cards()
    chapter()
    temple()
    plaza()
    rewards()
    shop()
    game_base()
    out = OUT / "balance"
    out.mkdir(parents=True, exist_ok=True)
    for schema, rows in SHEETS.items():
        (out / f"{schema}.json").write_text(sheet_text(rows), encoding="utf-8")
    table = OrderedDict([("languages", ["English"]),
                         ("terms", OrderedDict((key, {"English": english}) for key, english in TEXTS.items()))])
    (OUT / "localization").mkdir(parents=True, exist_ok=True)
    (OUT / "localization/balance.json").write_text(json.dumps(table, indent=2, ensure_ascii=False) + "\n",
                                                   encoding="utf-8")
    print(f"{len(SHEETS)} sheets, {sum(len(r) for r in SHEETS.values())} rows, {len(TEXTS)} texts")


if __name__ == "__main__":
    write()
